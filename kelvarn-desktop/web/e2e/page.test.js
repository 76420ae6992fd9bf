// The real page, served by kelvarn-devserver, against the development account server, in Chromium.
// One backend (one HOME) for the whole file: the tests run in order and hand the session on.
//
//   KELVARN_DEVSERVER           kelvarn-devserver (serves the page it was built with)
//   KELVARN_DEV_ACCOUNT_SERVER  tools/dev-account-server
//   KELVARN_SCREENSHOT_DIR      where the PNGs go (default e2e-out/)
//   KELVARN_CHROMIUM            the browser (default /usr/bin/chromium)
//
// The update manifest is served by the test itself over http on 127.0.0.1; provider sign-in runs
// fixtures/browser.js as $BROWSER, which follows the account server's redirect to the loopback port.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchChromium } from './lib/chromium.js';
import { serveManifest, startServer } from './lib/servers.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const screenshotDir = path.resolve(process.env.KELVARN_SCREENSHOT_DIR || path.join(here, '..', 'e2e-out'));
const TIMEOUT = { timeout: 90_000 };

const manifest = {
	version: '9.9.9',
	download_url: 'https://downloads.kelvarn.invalid/kelvarn-9.9.9.tar.gz',
	release_notes: 'Faster start-up and a quieter alert feed'
};

/** @type {{ url: string, stop: () => Promise<void> }[]} */
const servers = [];
let devserver = '';
let accountApi = '';
let home = '';
let browserLog = '';
/** @type {Awaited<ReturnType<typeof launchChromium>>} */
let chromium;
/** @type {import('playwright-core').Page} */
let page;

const account = {
	name: 'Grace Hopper',
	company: 'Navy Labs',
	email: `grace.${Date.now()}@example.com`,
	password: 'cobol-1959'
};

function required(variable) {
	const value = process.env[variable];
	if (!value) throw new Error(`${variable} must name the executable (see package.json "e2e")`);
	return value;
}

/** Calls a command the way the page's bridge does; the test's own view of the backend. */
async function invoke(name, args = {}) {
	const response = await fetch(`${devserver}/__invoke/${name}`, {
		method: 'POST',
		headers: { 'content-type': 'application/json' },
		body: JSON.stringify(args)
	});
	const body = await response.json();
	if (response.status !== 200) throw new Error(`${name}: ${response.status} ${JSON.stringify(body)}`);
	return body;
}

async function shoot(name) {
	await page.evaluate(() => document.querySelector('[data-testid=content]')?.scrollTo(0, 0));
	await page.waitForTimeout(700); // let entrance animations settle
	await page.screenshot({ path: path.join(screenshotDir, `${name}.png`) });
}

async function openPage(route = '/') {
	await page.goto(`${devserver}${route}`);
	await page.waitForFunction(() => !document.body.innerText.includes('Loading Kelvarn...'));
}

const form = {
	title: () => page.locator('h2').first(),
	message: () => page.getByTestId('form-message'),
	submit: () => page.locator('form button[type=submit]'),
	/** Whether the whole message box lies inside the window as it is scrolled now. */
	messageInView: () =>
		page.getByRole('alert').evaluate((box) => {
			const r = box.getBoundingClientRect();
			return r.top >= 0 && r.bottom <= window.innerHeight;
		}),
	async fill(values) {
		for (const [id, value] of Object.entries(values)) await page.fill(`#${id}`, value);
	}
};

const dashboardShown = () => page.getByText('v0.1.0').waitFor();

before(async () => {
	const devserverExe = required('KELVARN_DEVSERVER');
	const accountServerExe = required('KELVARN_DEV_ACCOUNT_SERVER');
	await fs.mkdir(screenshotDir, { recursive: true });
	home = await fs.mkdtemp(path.join(os.tmpdir(), 'kelvarn-e2e-home-'));
	browserLog = path.join(home, 'browser.log');

	const accounts = await startServer(accountServerExe, ['--port', '0']);
	servers.push(accounts);
	accountApi = `${accounts.url}/api`;
	const manifestServer = await serveManifest(manifest);
	servers.push(manifestServer);

	// Its files go under the fresh HOME; without a display or desktop the opener hands addresses to
	// $BROWSER.
	const env = { ...process.env, HOME: home };
	for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'XDG_CURRENT_DESKTOP', 'DESKTOP_SESSION', 'KDE_FULL_SESSION',
		'GNOME_DESKTOP_SESSION_ID', 'XDG_DATA_HOME', 'XDG_STATE_HOME', 'XDG_CONFIG_HOME']) delete env[name];
	Object.assign(env, { BROWSER: path.join(here, 'fixtures', 'browser.js'), KELVARN_BROWSER_LOG: browserLog, KELVARN_BROWSER_DELAY_MS: '1500' });
	const shell = await startServer(
		devserverExe,
		['--port', '0', '--account-server', accountApi, '--manifest-url', manifestServer.url],
		env
	);
	servers.push(shell);
	devserver = shell.url;

	chromium = await launchChromium();
	const bridge = await (await fetch(`${devserver}/__bridge.js`)).text();
	await chromium.context.addInitScript({ content: bridge });
	page = chromium.context.pages()[0] ?? (await chromium.context.newPage());
	page.on('pageerror', (error) => console.error('page error:', error.message));
});

after(async () => {
	await chromium?.close();
	for (const server of servers.reverse()) await server.stop();
	if (home) await fs.rm(home, { recursive: true, force: true });
});

describe('account form', () => {
	test('signed out, the gate shows the sign-in form', TIMEOUT, async () => {
		await openPage();
		assert.equal(await form.title().textContent(), 'Welcome back');
		assert.equal(await form.submit().textContent().then((t) => t?.trim()), 'Sign In');
		await shoot('form-sign-in');
	});

	test('sign-up runs each check before sending, then creates the account', TIMEOUT, async () => {
		const sent = [];
		const watch = (/** @type {import('playwright-core').Request} */ request) => {
			if (request.url().includes('/__invoke/signup')) sent.push(request.postDataJSON());
		};
		page.on('request', watch);

		await page.getByRole('button', { name: 'Sign up free' }).click();
		assert.equal(await form.title().textContent(), 'Create your account');

		const cases = [
			[{ name: '', email: '   ', password: 'whatever', confirm: '' }, 'Email and password are required'],
			[{ name: '', email: account.email, password: '', confirm: '' }, 'Email and password are required'],
			[{ name: '  ', email: account.email, password: 'abc', confirm: 'abc' }, 'Name is required'],
			[{ name: account.name, password: '12345', confirm: '12345' }, 'Password must be at least 6 characters'],
			[{ password: account.password, confirm: `${account.password}x` }, 'Passwords do not match']
		];
		// Sent with Enter from the last field, as a user does: the message must come into view in the
		// 1280 x 820 window by itself, or the key seems to do nothing.
		for (const [values, message] of cases) {
			await form.fill(values);
			await page.press('#confirm', 'Enter');
			assert.equal(await form.message().textContent(), message, JSON.stringify(values));
			assert.ok(await form.messageInView(), `"${message}" is visible without scrolling`);
		}
		await shoot('form-sign-up-check');
		assert.deepEqual(sent, [], 'a failed check sends nothing');

		// Switching modes clears the message and keeps every typed value.
		await page.getByRole('button', { name: 'Sign in' }).click();
		assert.equal(await form.message().count(), 0);
		await page.getByRole('button', { name: 'Sign up free' }).click();
		assert.equal(await page.inputValue('#name'), account.name);

		await form.fill({ confirm: account.password, company: '' });
		await form.submit().click();
		await dashboardShown();
		page.off('request', watch);
		assert.equal(sent.length, 1);
		assert.deepEqual(sent[0], { email: account.email, password: account.password, name: account.name, company: null });
	});
});

describe('dashboard', () => {
	test('shows the domains the backend reports and the memory figures', TIMEOUT, async () => {
		const status = await invoke('get_status');
		const metrics = await invoke('get_metrics');

		const tiles = page.getByTestId('domain-grid').locator(':scope > div');
		await page.waitForFunction((n) => document.querySelectorAll('[data-testid=domain-grid] > div').length === n, status.domains.length);
		const shown = await tiles.allInnerTexts();
		status.domains.forEach((domain, i) => assert.ok(shown[i].includes(domain.display_name), domain.display_name));

		const header = await page.getByTestId('header-figures').innerText();
		assert.match(header, new RegExp(`${status.enabled_domains} domains`));
		assert.match(header, new RegExp(`${status.total_modules} modules`));
		assert.match(header, /up \d+m \d+s|up \d+h/);
		assert.equal(await page.getByTestId('card-modules').locator('p').nth(1).textContent(), String(status.total_modules));

		await page.waitForFunction(() => {
			const figure = document.querySelector('[data-testid=card-memory] p:nth-of-type(2)');
			return figure && figure.textContent !== '0 B';
		});
		const memory = await page.getByTestId('card-memory').innerText();
		assert.match(memory, /\d+(\.\d+)? (B|KB|MB|GB)\n/);
		assert.match(memory, /RSS — \d+(\.\d+)? (B|KB|MB|GB) virtual/);
		const core = metrics.total_budget > 0 ? 'tessik-core ready' : 'tessik-core init...';
		assert.equal(await page.getByTestId('core-state').textContent(), core);
		await shoot('dashboard-overview');
	});

	test('reports an available update in the banner until it is closed', TIMEOUT, async () => {
		const banner = page.getByTestId('update-banner');
		await banner.waitFor();
		assert.match(await banner.innerText(), /Update available — v9\.9\.9/);
		assert.match(await banner.innerText(), /Faster start-up/);
		await banner.getByRole('button', { name: 'Dismiss' }).click();
		assert.equal(await banner.count(), 0);
	});

	test('alert feed and domain cards follow the replies', TIMEOUT, async () => {
		await page.getByRole('button', { name: 'Alerts', exact: true }).click();
		await page.getByText('Alert Feed').waitFor();
		const alerts = await invoke('get_alerts');
		const other = alerts.total - alerts.critical - alerts.high;
		await page.getByText(`${other} Other`).waitFor();
		if (alerts.total === 0) await page.getByText('No alerts — all systems clean').waitFor();
		await shoot('dashboard-alerts');

		await page.getByRole('button', { name: 'Domains' }).click();
		const status = await invoke('get_status');
		const cards = page.getByTestId('domain-cards').locator(':scope > div');
		assert.equal(await cards.count(), status.domains.length);
		for (const [i, domain] of status.domains.entries()) {
			const suffix = domain.module_count === 1 ? 'module' : 'modules';
			assert.match(await cards.nth(i).innerText(), new RegExp(`${domain.module_count} ${suffix} loaded`));
		}
		await shoot('dashboard-domains');
	});

	test('a disabled domain is dimmed on the overview and the domains tab', TIMEOUT, async () => {
		// The backend enables every domain, so this one check gets a reply with a disabled row.
		const status = {
			domains: [
				{ domain: 'network', display_name: 'Network', enabled: true, module_count: 3 },
				{ domain: 'ot', display_name: 'Industrial Control', enabled: false, module_count: 1 }
			],
			enabled_domains: 1,
			total_modules: 4,
			uptime_secs: 0
		};
		const route = '**/__invoke/get_status';
		await page.route(route, (request) => request.fulfill({ json: status }));
		try {
			await openPage();
			const opacities = (selector) =>
				page.$$eval(selector, (elements) => elements.map((element) => getComputedStyle(element).opacity));
			await page.waitForFunction(() => document.querySelectorAll('[data-testid=domain-grid] > div').length === 2);
			assert.deepEqual(await opacities('[data-testid=domain-grid] > div'), ['1', '0.4']);

			await page.getByRole('button', { name: 'Domains' }).click();
			await page.getByTestId('domain-card').nth(1).waitFor();
			await page.waitForTimeout(700); // past the entrance animation
			assert.deepEqual(await opacities('[data-testid=domain-card]'), ['1', '0.4']);
		} finally {
			await page.unroute(route);
		}
	});

	test('the profile edit saves and shows the new name at once', TIMEOUT, async () => {
		await page.getByTestId('account-button').click();
		assert.equal(await page.getByTestId('profile-name').textContent(), account.name);
		assert.equal(await page.getByTestId('profile-email').textContent(), account.email);
		assert.equal(await page.getByTestId('account-button').textContent().then((t) => t?.trim()), 'GH');
		await page.waitForFunction(() => /** @type {HTMLInputElement} */ (document.querySelector('#edit-name')).value !== '');
		assert.equal(await page.inputValue('#edit-name'), account.name);

		await page.fill('#edit-name', 'Ada Lovelace');
		await page.fill('#edit-company', 'Analytical Engines');
		await page.getByRole('button', { name: 'Save Changes' }).click();
		await page.getByTestId('profile-message').waitFor();
		await page.getByTestId('profile-name').getByText('Ada Lovelace').waitFor();
		assert.equal(await page.getByTestId('profile-company').textContent(), 'Analytical Engines');
		assert.equal(await page.getByTestId('account-button').textContent().then((t) => t?.trim()), 'AL');
		await shoot('dashboard-account');

		const stored = await invoke('get_auth_state');
		assert.equal(stored.user.name, 'Ada Lovelace');
		assert.equal(stored.user.company, 'Analytical Engines');
		await page.getByTestId('profile-message').waitFor({ state: 'detached', timeout: 5_000 });
	});

	test('at 1280 x 820 and 900 x 600 every figure stays inside its box, and each cut domain name has its full text as title', TIMEOUT, async () => {
		// The widest memory figure the page writes, "1023.9 MB", whatever this process uses.
		const wide = Math.round(1023.9 * 1024 * 1024);
		const metrics = { total_budget: 536870912, total_used: 0, utilization_percent: 0, process_rss: wide, process_vms: wide };
		const route = '**/__invoke/get_metrics';
		await page.route(route, (request) => request.fulfill({ json: metrics }));
		// Text that runs past its box, as "where: text" lines; the text's own extent, not the element's.
		const overflowing = () =>
			page.$$eval('[data-figure]', (figures) =>
				figures.flatMap((figure) => {
					const range = document.createRange();
					range.selectNodeContents(figure);
					const text = range.getBoundingClientRect();
					const box = /** @type {HTMLElement} */ (figure.parentElement).getBoundingClientRect();
					const inside = text.left >= box.left - 0.5 && text.right <= box.right + 0.5;
					return inside ? [] : [`${Math.round(text.width)} px in ${Math.round(box.width)} px: ${figure.textContent}`];
				})
			);
		try {
			for (const size of [{ width: 1280, height: 820 }, { width: 900, height: 600 }]) {
				await page.setViewportSize(size);
				await openPage();
				await page.getByTestId('domain-grid').waitFor();
				await page.getByTestId('card-memory').getByText('1023.9 MB', { exact: true }).waitFor();
				assert.deepEqual(await overflowing(), [], `overview at ${size.width} x ${size.height}`);
				const names = await page.$$eval('[data-testid=domain-grid] span.truncate', (spans) =>
					spans.map((span) => ({ text: span.textContent, title: span.title, cut: span.scrollWidth > span.clientWidth }))
				);
				for (const name of names.filter((n) => n.cut)) assert.equal(name.title, name.text);
				if (size.width === 900) assert.ok(names.some((n) => n.cut), 'no domain name is cut at 900 x 600');

				await page.getByTestId('account-button').click();
				await page.locator('[data-figure]', { hasText: '1023.9 MB' }).waitFor();
				assert.deepEqual(await overflowing(), [], `usage statistics at ${size.width} x ${size.height}`);
				await shoot(`layout-${size.width}x${size.height}`);
			}
		} finally {
			await page.unroute(route);
			await page.setViewportSize({ width: 1280, height: 820 });
			await openPage();
		}
	});

	test('a path other than "/" shows the 404 page while signed in', TIMEOUT, async () => {
		await openPage('/no/such/page');
		assert.equal(await page.locator('h1').textContent(), '404');
		assert.equal(await page.locator('h1 + p').textContent(), 'Not Found');
	});

	test('sign-out reloads the page into the sign-in form', TIMEOUT, async () => {
		await openPage();
		await page.getByTestId('account-button').click();
		await page.getByRole('button', { name: 'Sign Out' }).click();
		await page.getByText('Welcome back').waitFor();
		assert.equal((await invoke('get_auth_state')).logged_in, false);
	});
});

describe('signing in', () => {
	test('a refused sign-in shows the server message and keeps the typed values', TIMEOUT, async () => {
		const wrong = 'not-the-password';
		const expected = await fetch(`${accountApi}/auth/login`, {
			method: 'POST',
			headers: { 'content-type': 'application/json' },
			body: JSON.stringify({ email: account.email, password: wrong })
		}).then((r) => r.json());
		assert.equal(expected.success, false);

		await openPage();
		await form.fill({ email: account.email, password: wrong });
		await form.submit().click();
		await form.message().waitFor();
		assert.equal(await form.message().textContent(), expected.message);
		assert.equal(await page.inputValue('#email'), account.email);
		assert.equal(await page.inputValue('#password'), wrong);
		assert.equal(await form.submit().textContent().then((t) => t?.trim()), 'Sign In');

		await form.fill({ password: account.password });
		await form.submit().click();
		await dashboardShown();
		await invoke('logout');
	});

	test('a provider sign-in goes through the browser and the loopback redirect', TIMEOUT, async () => {
		await openPage();
		const [google, github] = [page.locator('.oauth-btn').nth(0), page.locator('.oauth-btn').nth(1)];
		assert.equal(await github.innerText(), 'Continue with GitHub');
		await github.click();
		await github.getByText('Opening browser...').waitFor();
		assert.equal(await github.isDisabled(), true);
		assert.equal(await google.isDisabled(), true);
		assert.equal(await google.innerText(), 'Continue with Google');
		assert.equal(await form.submit().isDisabled(), false, 'the form stays usable');
		await dashboardShown();

		const opened = (await fs.readFile(browserLog, 'utf8')).trim().split('\n');
		assert.match(opened.at(-1) ?? '', new RegExp(`^${accountApi.replace(/[.]/g, '\\.')}/auth/github\\?callback_port=\\d+&state=[0-9a-f]+$`));
		assert.equal(await page.locator('.oauth-btn').count(), 0, 'the form is gone');
		assert.equal((await invoke('get_auth_state')).logged_in, true);
	});

	test('signed out, any path shows the sign-in form', TIMEOUT, async () => {
		await invoke('logout');
		await openPage('/no/such/page');
		await page.getByText('Welcome back').waitFor();
	});
});
