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
 * A persistent context gives the browser our own fresh --user-data-dir.
 * @param {import('playwright-core').BrowserContextOptions} [options] further options of the context
 */
export async function launchChromium(options = {}) {
	const userDataDir = await fs.mkdtemp(path.join(os.tmpdir(), 'kelvarn-chromium-'));
	const context = await chromium.launchPersistentContext(userDataDir, {
		executablePath: process.env.KELVARN_CHROMIUM || '/usr/bin/chromium',
		headless: true,
		args: ARGS,
		viewport: { width: 1280, height: 820 },
		...options
	});
	return {
		context,
		close: async () => {
			await context.close();
			await fs.rm(userDataDir, { recursive: true, force: true });
		}
	};
}
