// The page's fixed texts, its timers and its thresholds, compared whole with fixtures/page_pins.txt.
// The real page, served by kelvarn-devserver, runs in Chromium on a paused clock, fed by a bridge
// inside the page (lib/fakeBridge.js) with the replies below, so that every view is drawn from known
// replies and every timer fires when the test moves the clock.
//
//   KELVARN_DEVSERVER   kelvarn-devserver (serves the page it was built with)
//   KELVARN_CHROMIUM    the browser (default /usr/bin/chromium)
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchChromium } from './lib/chromium.js';
import { installFakeBridge } from './lib/fakeBridge.js';
import { readGolden, rowDiff, rowText } from './lib/golden.js';
import { startServer } from './lib/servers.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const pins = readGolden(path.join(here, 'fixtures', 'page_pins.txt'));
const TIMEOUT = { timeout: 120_000 };

// 2026-01-15 12:00:00 UTC, the page clock's time when the page starts.
const T0 = Date.UTC(2026, 0, 15, 12, 0, 0);
const nowSecs = T0 / 1000;

const signedIn = (user) => ({ logged_in: true, user, session_token: 'a3f1c2d4-0000-4000-8000-000000000001' });

const alert = (age, severity, domain, component, title, details) => ({
	timestamp: nowSecs - age,
	severity,
	domain,
	component,
	title,
	details
});

/** A signed-in user whose backend reports a bit of everything. */
const busyBackend = {
	get_auth_state: signedIn({
		id: 'b8f0e7a2-1111-4111-8111-111111111111',
		email: 'ada@example.com',
		name: 'ada king',
		company: 'Analytical Engines',
		created_at: '2025-03-04T10:00:00Z',
		team_size: 0,
		endpoints: 3
	}),
	// enabled_domains and total_modules as the backend says them, not as the rows add up
	get_status: {
		domains: [
			{ domain: 'network', display_name: 'Network Security', enabled: true, module_count: 12 },
			{ domain: 'ot', display_name: 'OT Security', enabled: false, module_count: 1 },
			{ domain: 'quantum', display_name: 'Quantum Shield', enabled: true, module_count: 0 }
		],
		enabled_domains: 37,
		total_modules: 265,
		uptime_secs: 3725
	},
	get_alerts: {
		alerts: [
			alert(30, 'Critical', 'network', 'ids', 'Port scan from 10.0.0.7', '42 ports in 3 seconds'),
			alert(120, 'Critical', 'ai', 'prompt_guard', 'Prompt injection blocked', 'Instruction override in a tool reply'),
			alert(7200, 'High', 'dns', 'dns_filter', 'Query to a sinkholed domain', 'bad.example.com'),
			alert(90000, 'High', 'email', 'spam_filter', 'Spam wave', '120 messages from one sender'),
			alert(259200, 'High', 'vpn', 'kill_switch', 'Tunnel dropped', 'Traffic held back'),
			alert(345600, 'Medium', 'web', 'waf_engine', 'Path traversal attempt', '/../../etc/passwd'),
			alert(432000, 'Warning', 'iot', 'device_registry', 'Unknown device', 'A camera joined the network'),
			alert(518400, 'Low', 'cloud', 'iam_auditor', 'Unused key', 'Not used for 90 days'),
			alert(604800, 'Info', 'endpoint', 'usb_monitor', 'USB drive attached', 'A 64 GB stick'),
			alert(691200, 'Debug', 'ops', 'sla_tracker', 'Probe answered', 'In 12 ms')
		],
		total: 10,
		critical: 2,
		high: 3
	},
	get_metrics: {
		total_budget: 536870912,
		total_used: 0,
		utilization_percent: 0,
		process_rss: 104857600,
		process_vms: 419430400
	},
	check_for_update: {
		current_version: '0.2.0',
		latest_version: '9.9.9',
		update_available: true,
		download_url: 'https://downloads.kelvarn.invalid/kelvarn-9.9.9.tar.gz',
		release_notes: 'Faster start-up'
	},
	update_profile: {
		success: true,
		message: 'Profile updated',
		state: signedIn({ email: 'ada@example.com', name: 'ada king', company: 'Analytical Engines', team_size: 0 })
	}
};

/** Signed in, but without a user, and every other call fails: the page shows its fallbacks. */
const silentBackend = { get_auth_state: signedIn(null) };

const signedOut = { get_auth_state: { logged_in: false, user: null, session_token: null } };

/** @type {{ url: string, stop: () => Promise<void> }} */
let devserver;
/** @type {Awaited<ReturnType<typeof launchChromium>>} */
let chromium;
/** @type {import('playwright-core').Page} */
let page;
let home = '';
const checked = new Set();

before(async () => {
	const exe = process.env.KELVARN_DEVSERVER;
	if (!exe) throw new Error('KELVARN_DEVSERVER must name the executable (see package.json "e2e")');
	home = await fs.mkdtemp(path.join(os.tmpdir(), 'kelvarn-pins-home-'));
	devserver = await startServer(exe, ['--port', '0'], { ...process.env, HOME: home });
	// The date of "Member since" and the header clock in one locale and zone, whatever the machine's.
	chromium = await launchChromium({ locale: 'en-US', timezoneId: 'UTC' });
});

after(async () => {
	await page?.close();
	await chromium?.close();
	await devserver?.stop();
	if (home) await fs.rm(home, { recursive: true, force: true });
});

/**
 * A fresh page on a clock paused at T0, fed with these replies, at this path.
 * @param {Record<string, unknown>} replies
 */
async function open(replies, route = '/') {
	await page?.close();
	page = await chromium.context.newPage();
	page.on('pageerror', (error) => console.error('page error:', error.message));
	await page.clock.install({ time: T0 - 1000 });
	await page.clock.pauseAt(T0);
	await page.addInitScript(installFakeBridge, replies);
	await page.goto(`${devserver.url}${route}`);
}

/** Replaces some of the replies in the page's bridge. */
const answer = (replies) => page.evaluate((r) => Object.assign(window.__pins.replies, r), replies);

/** Moves the page clock on by one poll cycle, so that the page shows the replies it has now. */
const nextPoll = () => page.clock.runFor(5_000);

/**
 * What a view shows, one row a thing in document order: each text, each input with its type,
 * placeholder, autocomplete and value, each button with its title, its text and whether it is
 * disabled, each badge with its colour class and its text.
 * @param {string} selector the view's root
 * @param {string} [only] keep only the rows of this kind
 */
function shown(selector, only) {
	return page.evaluate(
		({ selector, only }) => {
			const clean = (/** @type {string} */ text) => text.replace(/\s+/g, ' ').trim();
			/** @type {string[][]} */
			const rows = [];
			const walk = (/** @type {Node} */ node) => {
				if (node.nodeType === Node.TEXT_NODE) {
					const text = clean(node.textContent ?? '');
					if (text) rows.push(['text', text]);
					return;
				}
				if (!(node instanceof Element) || ['script', 'style', 'svg'].includes(node.localName)) return;
				if (node instanceof HTMLInputElement) {
					rows.push(['input', `#${node.id}`, node.type, node.placeholder, node.autocomplete, node.value]);
				} else if (node instanceof HTMLButtonElement) {
					rows.push(['button', node.title, clean(node.textContent ?? ''), ...(node.disabled ? ['disabled'] : [])]);
				} else if (node.classList.contains('badge')) {
					const colour = [...node.classList].find((c) => c.startsWith('badge-')) ?? '';
					rows.push(['badge', colour, clean(node.textContent ?? '')]);
				} else {
					node.childNodes.forEach(walk);
				}
			};
			const root = document.querySelector(selector);
			if (root) walk(root);
			return rows.filter((row) => !only || row[0] === only);
		},
		{ selector, only }
	);
}

/**
 * Asserts that each of these sections of the fixture equals its rows, showing the rows that differ.
 * @param {Record<string, string[][]>} views section name to rows
 */
function matches(views) {
	const problems = Object.entries(views).map(([section, rows]) => {
		checked.add(section);
		const expected = pins.get(section);
		if (!expected) return `fixtures/page_pins.txt has no section [${section}]`;
		const diff = rowDiff(expected.map(rowText), rows.map(rowText));
		return diff && `[${section}] differs from fixtures/page_pins.txt (- fixture, + page):\n${diff}`;
	});
	const failed = problems.filter(Boolean);
	if (failed.length) assert.fail(failed.join('\n'));
}

/** Waits until the dashboard is on screen. */
const dashboard = () => page.getByTestId('content').waitFor();

describe('texts of the sign-in gate', () => {
	test('loading screen', TIMEOUT, async () => {
		await open({ get_auth_state: 'pending' });
		await page.getByText('Loading').waitFor();
		matches({ loading: await shown('body') });
	});

	test('account form in both modes, busy and with a provider sign-in pending', TIMEOUT, async () => {
		await open({ ...signedOut, login: 'pending', signup: 'pending', oauth_login: 'pending' });
		await page.locator('form').waitFor();
		/** @type {Record<string, string[][]>} */
		const views = {};
		views['sign-in'] = await shown('body');
		await page.getByRole('button', { name: 'Sign up free' }).click();
		views['sign-up'] = await shown('body');
		for (const [id, value] of [['name', 'Ada'], ['email', 'ada@example.com'], ['password', 'secret1'], ['confirm', 'secret1']])
			await page.fill(`#${id}`, value);
		await page.locator('form button[type=submit]').click();
		views['sign-up busy'] = await shown('body', 'button');

		await open({ ...signedOut, login: 'pending', oauth_login: 'pending' });
		await page.fill('#email', 'ada@example.com');
		await page.fill('#password', 'x');
		await page.locator('form button[type=submit]').click();
		views['sign-in busy'] = await shown('body', 'button');

		await open({ ...signedOut, oauth_login: 'pending' });
		await page.getByRole('button', { name: 'Continue with GitHub' }).click();
		views['provider pending'] = await shown('body', 'button');
		matches(views);
	});

	test('checks of the form before anything is sent', TIMEOUT, async () => {
		await open(signedOut);
		/** @type {string[][]} */
		const rows = [];
		for (const [mode, name, email, password, confirm] of pins.get('form checks') ?? []) {
			const switchTo = mode === 'signup' ? 'Sign up free' : 'Sign in';
			if ((await page.locator('#name').count()) !== (mode === 'signup' ? 1 : 0))
				await page.getByRole('button', { name: switchTo, exact: true }).click();
			const values = { name, email, password, confirm };
			for (const [id, value] of Object.entries(values)) if (value !== '-') await page.fill(`#${id}`, value);
			await page.locator('form button[type=submit]').click();
			const message = page.getByTestId('form-message');
			rows.push([mode, name, email, password, confirm, (await message.count()) ? ((await message.textContent()) ?? '') : '-']);
		}
		matches({ 'form checks': rows });
		const sent = await page.evaluate(() => window.__pins.log.filter((e) => e.what !== 'get_auth_state').length);
		assert.equal(sent, 0, 'a failed check sends nothing');
	});

	test('error page of a path that is no route', TIMEOUT, async () => {
		await open(busyBackend, '/no/such/page');
		await page.locator('h1').waitFor();
		matches({ error: await shown('body') });
	});
});

test('files of the page: the entry document, the build stamp and robots.txt', TIMEOUT, async () => {
	const fetchText = async (file) => (await fetch(`${devserver.url}${file}`)).text();
	const entry = await fetchText('/');
	const attribute = (pattern) => pattern.exec(entry)?.[1] ?? '-';
	const version = JSON.parse(await fetchText('/_app/version.json'));
	const robots = (await fetchText('/robots.txt')).split('\n').filter((line) => line !== '');
	matches({
		files: [
			['/', 'lang', attribute(/<html lang="([^"]*)"/)],
			['/', 'charset', attribute(/<meta charset="([^"]*)"/)],
			['/', 'viewport', attribute(/<meta name="viewport" content="([^"]*)"/)],
			['/', 'preload data', attribute(/<body data-sveltekit-preload-data="([^"]*)"/)],
			['/', 'mount point style', attribute(/<body[^>]*>\s*<div style="([^"]*)"/)],
			...Object.entries(version).map(([key, value]) => ['/_app/version.json', key, String(value)]),
			...robots.map((line) => ['/robots.txt', 'line', line])
		]
	});
});

describe('texts of the dashboard', () => {
	for (const [name, backend] of [['', busyBackend], [', every call failing', silentBackend]]) {
		test(`each tab${name}`, TIMEOUT, async () => {
			await open(backend);
			await dashboard();
			const views = { [`overview${name}`]: await shown('body') };
			for (const tab of ['Alerts', 'Domains', 'Account']) {
				await page.getByRole('button', { name: tab, exact: true }).click();
				views[`${tab.toLowerCase()}${name}`] = await shown('[data-testid=content]');
			}
			matches(views);
		});
	}
});

describe('thresholds', () => {
	test('alerts card and the count on the Alerts button', TIMEOUT, async () => {
		await open(busyBackend);
		await dashboard();
		/** @type {string[][]} */
		const rows = [];
		for (const [critical, high] of pins.get('alerts card') ?? []) {
			const [c, h] = [Number(critical), Number(high)];
			await answer({ get_alerts: { alerts: [], total: c + h, critical: c, high: h } });
			await nextPoll();
			const card = page.getByTestId('card-alerts');
			const glow = (await card.getAttribute('class'))?.split(/\s+/).filter((c) => c.startsWith('glow-')).join(' ') || '-';
			const colour = await card.locator('[data-figure]').evaluate((figure) => getComputedStyle(figure).color);
			const below = (await card.locator('p').last().locator('span').allTextContents()).join(' / ');
			const count = page.getByTestId('critical-count');
			rows.push([critical, high, glow, colour, below, (await count.count()) ? ((await count.textContent()) ?? '').trim() : '-']);
		}
		matches({ 'alerts card': rows });
	});

	test('engine readiness and the memory bar', TIMEOUT, async () => {
		await open(busyBackend);
		await dashboard();
		/** @type {string[][]} */
		const rows = [];
		for (const [budget, rss, vms] of pins.get('memory') ?? []) {
			await answer({ get_metrics: { ...busyBackend.get_metrics, total_budget: Number(budget), process_rss: Number(rss), process_vms: Number(vms) } });
			await nextPoll();
			const bar = await page.locator('.memory-bar').evaluate((element) => /** @type {HTMLElement} */ (element).style.width);
			rows.push([budget, rss, vms, (await page.getByTestId('core-state').textContent()) ?? '', bar]);
		}
		matches({ memory: rows });
	});
});

describe('timers', () => {
	test('polling, the update check, the clock and the profile message', TIMEOUT, async () => {
		await open(busyBackend);
		await dashboard();
		// Two update checks apart; the polls, the clock and the first check run meanwhile.
		await page.clock.runFor(600_000);
		await page.getByTestId('account-button').click();
		await page.getByRole('button', { name: 'Save Changes' }).click();
		await page.getByTestId('profile-message').waitFor();
		await page.clock.runFor(10_000);

		/** @type {{ what: string, at: number }[]} */
		const log = await page.evaluate(() => window.__pins.log);
		// The gate's own account call comes before the dashboard is there.
		const mounted = log.findIndex((entry) => entry.what === 'get_status');
		const events = log.slice(mounted);
		const start = events[0].at;
		const saved = events.find((entry) => entry.what === 'update_profile')?.at ?? NaN;
		/** @type {string[][]} */
		const rows = [];
		for (const [what] of pins.get('timers') ?? []) {
			const times = events.filter((entry) => entry.what === what).map((entry) => entry.at);
			const from = what.startsWith('profile message') ? saved : start;
			const gaps = [...new Set(times.slice(1).map((t, i) => t - times[i]))];
			rows.push([what, times.length ? String(times[0] - from) : '-', gaps.length ? gaps.join(',') : '-']);
		}
		// One cycle, in its order: the calls made at the first poll after the start.
		const cycle = events.filter((entry) => entry.at === start + 5_000 && entry.what !== 'clock');
		matches({ timers: rows, 'poll cycle': cycle.map((entry) => [entry.what]) });
	});
});

describe('what could not be kept', () => {
	const accountNotKept =
		'The account could not be kept on this computer, so you will need to sign in again the next time Kelvarn starts';
	const notKeptSignIn = (message, sentence = accountNotKept) => ({
		success: true,
		message: `${message}. ${sentence}`,
		state: busyBackend.get_auth_state
	});

	test('a sign-out the backend could not keep is said on the sign-in form, in the error colour', TIMEOUT, async () => {
		const notice =
			'You are signed out until Kelvarn closes, but the sign-out could not be kept on this computer: Kelvarn will sign you in again the next time it starts.';
		await open({ get_auth_state: { ...signedOut.get_auth_state, notice } });
		await page.locator('form').waitFor();
		const shownNotice = page.getByTestId('form-notice');
		const colour = await shownNotice.evaluate((node) => getComputedStyle(node).color);
		matches({ 'sign-out not kept': [...(await shown('[data-testid=form-notice]')), ['colour', colour]] });
	});

	test('an accepted sign-in that could not be kept is said on the dashboard until dismissed', TIMEOUT, async () => {
		/** @type {string[][]} */
		const rows = [];
		for (const [how, message, sentence] of [
			['sign-in', 'Logged in successfully'],
			['sign-up', 'Account created successfully'],
			['provider', 'Signed in with GitHub'],
			// The next start signs in the account whose session could not be replaced; a sign-in.
			[
				'another account',
				'Logged in successfully',
				'The sign-in could not be kept on this computer: Kelvarn will sign grace@example.com in again the next time it starts'
			]
		]) {
			const reply = notKeptSignIn(message, sentence);
			await open({ ...signedOut, login: reply, signup: reply, oauth_login: reply });
			await page.locator('form').waitFor();
			await answer({ ...busyBackend });
			if (how === 'provider') {
				await page.getByRole('button', { name: 'Continue with GitHub' }).click();
			} else {
				if (how === 'sign-up') {
					await page.getByRole('button', { name: 'Sign up free' }).click();
					await page.fill('#name', 'Ada');
					await page.fill('#confirm', 'secret1');
				}
				await page.fill('#email', 'ada@example.com');
				await page.fill('#password', 'secret1');
				await page.locator('form button[type=submit]').click();
			}
			await dashboard();
			const notice = page.getByTestId('kept-notice');
			// It stays through polls and tabs, and goes only when dismissed.
			await page.clock.runFor(60_000);
			await page.getByTestId('account-button').click();
			// Scrolled to the end of the account tab (Sign Out is last), no control lies under the notice.
			const covered = await page.evaluate(() => {
				const content = /** @type {HTMLElement} */ (document.querySelector('[data-testid=content]'));
				content.scrollTo(0, content.scrollHeight);
				const box = /** @type {HTMLElement} */ (document.querySelector('[data-testid=kept-notice]')).getBoundingClientRect();
				return [...document.querySelectorAll('button, a[href], input, select, textarea')]
					.filter((control) => !control.closest('[data-testid=kept-notice]'))
					.filter((control) => {
						const r = control.getBoundingClientRect();
						return r.width > 0 && r.left < box.right && r.right > box.left && r.top < box.bottom && r.bottom > box.top;
					})
					.map((control) => control.textContent?.trim() || control.outerHTML.slice(0, 80));
			});
			assert.deepEqual(covered, [], `${how}: controls under the notice`);
			const colour = await notice.locator('p').evaluate((node) => getComputedStyle(node).color);
			rows.push([how, ...(await shown('[data-testid=kept-notice]')).flat(), colour]);
			await notice.getByRole('button', { name: 'Dismiss' }).click();
			rows.push([how, 'after Dismiss', String(await notice.count())]);
		}
		// A sign-in that was kept shows none.
		await open({ ...signedOut, login: { ...notKeptSignIn(''), message: 'Logged in successfully' } });
		await page.locator('form').waitFor();
		await answer({ ...busyBackend });
		await page.fill('#email', 'ada@example.com');
		await page.fill('#password', 'secret1');
		await page.locator('form button[type=submit]').click();
		await dashboard();
		rows.push(['kept', 'notices', String(await page.getByTestId('kept-notice').count())]);
		matches({ 'account not kept': rows });
	});

	test('a profile save that failed is shown in the error colour for longer, and nothing moves', TIMEOUT, async () => {
		const failed = {
			success: false,
			message: 'Profile could not be saved on this computer; the change lasts only until Kelvarn closes',
			state: busyBackend.get_auth_state
		};
		/** @type {string[][]} */
		const rows = [];
		for (const [what, reply] of [
			['saved', busyBackend.update_profile],
			['not saved', failed]
		]) {
			await open({ ...busyBackend, update_profile: reply });
			await dashboard();
			await page.getByTestId('account-button').click();
			const save = page.getByRole('button', { name: 'Save Changes' });
			await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished))); // the tab's entrance
			const before = (await save.boundingBox())?.y;
			await save.click();
			const message = page.getByTestId('profile-message');
			await message.waitFor();
			const during = (await save.boundingBox())?.y;
			const colour = await message.evaluate((node) => getComputedStyle(node).color);
			let clearedAfter = '-';
			for (let ms = 500; ms <= 20_000; ms += 500) {
				await page.clock.runFor(500);
				if ((await message.count()) === 0) {
					clearedAfter = String(ms);
					break;
				}
			}
			rows.push([what, colour, clearedAfter, before === during ? 'button stays' : `button moved ${before} -> ${during}`]);
		}
		// A second save restarts the time: the first one's timer does not cut the second answer short.
		await open({ ...busyBackend, update_profile: failed });
		await dashboard();
		await page.getByTestId('account-button').click();
		const save = page.getByRole('button', { name: 'Save Changes' });
		await save.click();
		await page.clock.runFor(8_000);
		await save.click();
		await page.clock.runFor(4_000);
		rows.push(['saved twice', '12000', String(await page.getByTestId('profile-message').count())]);
		matches({ 'profile message': rows });
	});
});

test('every section of the fixture is checked', () => {
	assert.deepEqual([...pins.keys()].filter((section) => !checked.has(section)), []);
});
