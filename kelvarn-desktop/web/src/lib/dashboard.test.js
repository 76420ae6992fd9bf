import { describe, expect, test } from 'vitest';
import { accountFormError, accountNoticeOf } from './accountForm.js';
import {
	alertTone,
	displayNameOf,
	initialsOf,
	isWebAddress,
	memoryShare,
	plural,
	severityBadgeClass,
	teamSizeOf
} from './dashboard.js';
import { domainIcon, domainIcons, fallbackIcon } from './domainIcons.js';

describe('severityBadgeClass', () => {
	test.each([
		['Critical', 'badge-critical'],
		['High', 'badge-high'],
		['Medium', 'badge-medium'],
		['Warning', 'badge-medium'],
		['Low', 'badge-info'],
		['Info', 'badge-info'],
		['Debug', 'badge-low'],
		['critical', 'badge-low'],
		['constructor', 'badge-low']
	])('%s -> %s', (severity, cls) => expect(severityBadgeClass(severity)).toBe(cls));
});

describe('initialsOf', () => {
	test.each([
		[null, '?'],
		[{ name: 'alpha beta gamma' }, 'AB'],
		[{ name: 'alpha' }, 'A'],
		[{ name: '' }, ''],
		[{ name: 'ann  lee' }, 'AL'],
		[{ name: ' zed' }, 'Z']
	])('%j -> %s', (user, text) => expect(initialsOf(user)).toBe(text));
});

test.each([
	[100, 0, 0],
	[50, 200, 25],
	[300, 200, 100]
])('memory share of rss %i over vms %i is %i %%', (rss, vms, share) => expect(memoryShare(rss, vms)).toBe(share));

test.each([
	[0, '0 mods'],
	[1, '1 mod'],
	[12, '12 mods']
])('plural of %i reads %s', (n, text) => expect(plural(n, 'mod')).toBe(text));

test.each([
	[{ critical: 2, high: 0 }, 'glow-crit'],
	[{ critical: 1, high: 0 }, 'glow-crit'],
	[{ critical: 1, high: 1 }, 'glow-crit'],
	[{ critical: 0, high: 3 }, 'glow-warn'],
	[{ critical: 0, high: 1 }, 'glow-warn'],
	[{ critical: 0, high: 0 }, 'glow-ok']
])('alert tone of %j glows %s', (counts, glow) => expect(alertTone(counts).glow).toBe(glow));

test('profile fallbacks', () => {
	expect([teamSizeOf(null), teamSizeOf({ team_size: 0 }), teamSizeOf({ team_size: 4 })]).toEqual([1, 1, 4]);
	expect([displayNameOf(null), displayNameOf({ name: '' }), displayNameOf({ name: 'Ann' })]).toEqual([
		'User',
		'User',
		'Ann'
	]);
});

test.each([
	['https://downloads.example.com/kelvarn-9.9.9.tar.gz', true],
	['HTTP://127.0.0.1:8080/k.tar.gz', true],
	['javascript:alert(document.domain)', false],
	[' javascript:alert(1)', false],
	['JavaScript:alert(1)', false],
	['data:text/html,<script>alert(1)</script>', false],
	['file:///etc/passwd', false],
	['/relative/path', false],
	['', false],
	[null, false]
])('download address %j may be opened: %s', (address, ok) => expect(isWebAddress(address)).toBe(ok));

describe('domain icons', () => {
	test('cover the 38 domains with their exact code points', () => {
		expect(Object.keys(domainIcons)).toHaveLength(38);
		const points = (s) => [...s].map((c) => c.codePointAt(0).toString(16).toUpperCase());
		expect(points(domainIcons.endpoint)).toEqual(['1F5A5', 'FE0F']);
		expect(points(domainIcons.deception)).toEqual(['1FAA4']);
		expect(domainIcons.network).toBe(domainIcons.browser);
		expect(domainIcons.dns).toBe(domainIcons.supply_chain);
		expect(domainIcons.data).toBe(domainIcons.selfprotect);
	});

	test.each(['quantum', 'toString', ''])('unknown key %j falls back', (key) => {
		expect(domainIcon(key)).toBe(fallbackIcon);
		expect(fallbackIcon).toBe('\u{1F539}');
	});
});

describe('account form checks', () => {
	const base = { email: 'a@b.c', password: 'secret1', confirm: 'secret1', name: 'Ann' };
	test.each([
		['login', { email: '   ' }, 'Email and password are required'],
		['signup', { email: '' }, 'Email and password are required'],
		['login', { password: '' }, 'Email and password are required'],
		['login', { password: ' ' }, ''],
		['login', { password: 'x', confirm: 'y', name: '' }, ''],
		['signup', { name: '  ', password: 'abc' }, 'Name is required'],
		['signup', { password: '12345', confirm: '12345' }, 'Password must be at least 6 characters'],
		['signup', { password: '\u{1F511}\u{1F511}\u{1F511}', confirm: '\u{1F511}\u{1F511}\u{1F511}' }, ''],
		['signup', { confirm: 'secret2' }, 'Passwords do not match'],
		['signup', {}, '']
	])('%s with %j -> %j', (mode, change, message) => {
		expect(accountFormError(mode, { ...base, ...change })).toBe(message);
	});
});

describe('what an accepted sign-in could not keep', () => {
	const notKept =
		'. The account could not be kept on this computer, so you will need to sign in again the next time Kelvarn starts';
	// Shown alone, each sentence ends with a full stop.
	const shownNotKept =
		'The account could not be kept on this computer, so you will need to sign in again the next time Kelvarn starts.';
	const another =
		'The sign-in could not be kept on this computer: Kelvarn will sign a.b@example.com in again the next time it starts';
	test.each([
		[{ success: true, message: `Logged in successfully${notKept}` }, shownNotKept],
		[{ success: true, message: `Signed in with GitHub${notKept}` }, shownNotKept],
		[{ success: true, message: `Logged in successfully. ${another}` }, `${another}.`],
		[{ success: true, message: `Signed in with GitHub. ${another}` }, `${another}.`],
		[{ success: true, message: `Logged in successfully. ${another}.` }, `${another}.`],
		[{ success: true, message: 'Account created successfully' }, ''],
		[{ success: false, message: `Cannot reach server${notKept}` }, ''],
		[{ success: false, message: `Cannot reach server. ${another}` }, ''],
		[{ success: true }, ''],
		[{ success: true, message: 42 }, '']
	])('%j -> %j', (reply, notice) => {
		expect(accountNoticeOf(reply)).toBe(notice);
	});
});
