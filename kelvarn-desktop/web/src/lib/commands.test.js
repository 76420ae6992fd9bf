import { afterEach, describe, expect, test, vi } from 'vitest';
import * as commands from './commands.js';

const signedOut = { logged_in: false, user: null, session_token: null };

function installBridge(invoke) {
	globalThis.window = { __KELVARN_IPC__: { invoke: vi.fn(invoke) } };
	return globalThis.window.__KELVARN_IPC__.invoke;
}

afterEach(() => {
	delete globalThis.window;
});

const wrappers = [
	['getStatus', [], 'get_status', {}, { domains: [], enabled_domains: 0, total_modules: 0, uptime_secs: 0 }],
	['getAlerts', [], 'get_alerts', {}, { alerts: [], total: 0, critical: 0, high: 0 }],
	[
		'getMetrics',
		[],
		'get_metrics',
		{},
		{ total_budget: 0, total_used: 0, utilization_percent: 0, process_rss: 0, process_vms: 0 }
	],
	['getAuthState', [], 'get_auth_state', {}, signedOut],
	['logoutUser', [], 'logout', {}, signedOut],
	[
		'checkForUpdate',
		[],
		'check_for_update',
		{},
		{ current_version: '0.0.0', latest_version: '0.0.0', update_available: false, download_url: '', release_notes: '' }
	],
	[
		'signupUser',
		['a@b.c', 'secret1', 'Ann', ''],
		'signup',
		{ email: 'a@b.c', password: 'secret1', name: 'Ann', company: null },
		{ success: false, message: 'boom', state: signedOut }
	],
	[
		'loginUser',
		[' A@B.c ', 'x'],
		'login',
		{ email: ' A@B.c ', password: 'x' },
		{ success: false, message: 'boom', state: signedOut }
	],
	[
		'updateProfile',
		['', ''],
		'update_profile',
		{ name: null, company: null },
		{ success: false, message: 'boom', state: signedOut }
	],
	[
		'oauthLogin',
		['GitHub'],
		'oauth_login',
		{ provider: 'GitHub' },
		{ success: false, message: 'boom', state: signedOut }
	]
];

describe('wrappers', () => {
	test.each(wrappers)('%s sends its command and falls back on rejection', async (fn, params, name, args, fallback) => {
		const invoke = installBridge(() => Promise.reject('boom'));
		expect(await commands[fn](...params)).toEqual(fallback);
		expect(invoke).toHaveBeenCalledExactlyOnceWith(name, args);
	});

	test.each(wrappers)('%s returns the reply exactly as received', async (fn, params) => {
		const reply = { anything: ['as', 'is'], total: 'not checked' };
		installBridge(() => Promise.resolve(reply));
		expect(await commands[fn](...params)).toBe(reply);
	});

	test.each(wrappers)('%s falls back when the bridge is missing', async (fn, params, _name, _args, fallback) => {
		const reply = await commands[fn](...params);
		expect(Object.keys(reply)).toEqual(Object.keys(fallback));
		expect(reply.success ?? false).toBe(false);
	});

	test('fallback records are fresh objects each time', async () => {
		const first = await commands.getStatus();
		first.domains.push({ domain: 'x' });
		expect((await commands.getStatus()).domains).toEqual([]);
	});

	test('a bridge that throws synchronously counts as a failed call', async () => {
		installBridge(() => {
			throw new Error('no such window');
		});
		expect(await commands.loginUser('a@b.c', 'pw')).toEqual({
			success: false,
			message: 'Error: no such window',
			state: signedOut
		});
	});
});

describe('arguments', () => {
	test.each([
		[['a@b.c', 'pw1234', 'Ann'], null],
		[['a@b.c', 'pw1234', 'Ann', ''], null],
		[['a@b.c', 'pw1234', 'Ann', '  Acme  '], '  Acme  ']
	])('signup %j sends company %j', async (params, company) => {
		const invoke = installBridge(() => Promise.resolve({}));
		await commands.signupUser(...params);
		expect(invoke.mock.calls[0][1].company).toBe(company);
	});

	test('profile fields are sent untrimmed and only empty ones become null', async () => {
		const invoke = installBridge(() => Promise.resolve({}));
		await commands.updateProfile(' Ann ', '');
		expect(invoke).toHaveBeenCalledWith('update_profile', { name: ' Ann ', company: null });
	});
});
