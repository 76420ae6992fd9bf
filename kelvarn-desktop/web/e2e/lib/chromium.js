// Debian's Chromium through playwright-core; no browser is ever downloaded.
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const ARGS = [
	'--headless',
	'--no-sandbox',
	'--disable-gpu',
	'--disable-quic',
	'--no-first-run',
	'--disable-background-networking',
	'--disable-component-update',
	'--disable-sync'
];

/**
 * A persistent context gives the browser our own fresh --user-data-dir; its own HOME and XDG folders
 * beside it keep what Chromium writes outside the profile (crash reports, dconf's cache) out of the
 * user's home.
 * @param {import('playwright-core').BrowserContextOptions} [options] further options of the context
 */
export async function launchChromium(options = {}) {
	const root = await fs.mkdtemp(path.join(os.tmpdir(), 'kelvarn-chromium-'));
	const home = path.join(root, 'home');
	const env = {
		...process.env,
		HOME: home,
		XDG_CONFIG_HOME: path.join(home, '.config'),
		XDG_CACHE_HOME: path.join(home, '.cache'),
		XDG_DATA_HOME: path.join(home, '.local', 'share')
	};
	await fs.mkdir(home);
	const context = await chromium.launchPersistentContext(path.join(root, 'profile'), {
		executablePath: process.env.KELVARN_CHROMIUM || '/usr/bin/chromium',
		headless: true,
		args: ARGS,
		env,
		viewport: { width: 1280, height: 820 },
		...options
	});
	return {
		context,
		close: async () => {
			await context.close();
			await fs.rm(root, { recursive: true, force: true });
		}
	};
}
