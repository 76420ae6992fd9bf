// The browser tests leave the user's home alone. ctest runs the page's tests with a temporary HOME
// (tests/temp_home.sh), and Chromium, which writes outside its profile (crash reports, dconf's
// cache), gets a HOME of its own beside the profile, so a run by hand leaves no trace either.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { launchChromium } from './lib/chromium.js';

const XDG_HOMES = ['XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'XDG_DATA_HOME', 'XDG_STATE_HOME'];

test("the page's tests run with a HOME that is not the user's", () => {
	const real = os.userInfo().homedir;
	assert.ok(process.env.HOME, 'HOME is set');
	assert.notEqual(path.resolve(process.env.HOME), path.resolve(real), 'run through ctest, which gives them a temporary HOME');
	for (const name of XDG_HOMES) {
		const value = process.env[name];
		assert.ok(!value || !path.resolve(value).startsWith(path.resolve(real) + path.sep), `${name}=${value} lies in ${real}`);
	}
});

test('Chromium writes nothing into the HOME and XDG folders it was started with', { timeout: 90_000 }, async () => {
	const fake = await fs.mkdtemp(path.join(os.tmpdir(), 'kelvarn-fake-home-'));
	const saved = Object.fromEntries(['HOME', ...XDG_HOMES].map((name) => [name, process.env[name]]));
	Object.assign(process.env, {
		HOME: fake,
		XDG_CONFIG_HOME: path.join(fake, '.config'),
		XDG_CACHE_HOME: path.join(fake, '.cache'),
		XDG_DATA_HOME: path.join(fake, '.local', 'share'),
		XDG_STATE_HOME: path.join(fake, '.local', 'state')
	});
	try {
		const chromium = await launchChromium();
		try {
			const page = chromium.context.pages()[0] ?? (await chromium.context.newPage());
			await page.setContent('<p>Kelvarn</p>');
			assert.equal(await page.textContent('p'), 'Kelvarn');
		} finally {
			await chromium.close();
		}
		assert.deepEqual(await fs.readdir(fake, { recursive: true }), []);
	} finally {
		for (const [name, value] of Object.entries(saved)) {
			if (value === undefined) delete process.env[name];
			else process.env[name] = value;
		}
		await fs.rm(fake, { recursive: true, force: true });
	}
});
