// Command wrappers. Each returns the backend's reply untouched, or a neutral record of the same shape
// when the call fails, so no view ever has to handle an error.
import { invokeCommand } from './bridge.js';

/** @returns {{logged_in: boolean, user: any, session_token: string | null}} */
export const signedOutState = () => ({ logged_in: false, user: null, session_token: null });

export const emptyStatus = () => ({ domains: [], enabled_domains: 0, total_modules: 0, uptime_secs: 0 });

export const emptyAlerts = () => ({ alerts: [], total: 0, critical: 0, high: 0 });

export const emptyMetrics = () => ({
	total_budget: 0,
	total_used: 0,
	utilization_percent: 0,
	process_rss: 0,
	process_vms: 0
});

export const noUpdate = () => ({
	current_version: '0.0.0',
	latest_version: '0.0.0',
	update_available: false,
	download_url: '',
	release_notes: ''
});

/** @param {unknown} reason */
export const failureReply = (reason) => ({
	success: false,
	message: typeof reason === 'string' ? reason : String(reason),
	state: signedOutState()
});

/**
 * @param {string} name
 * @param {Record<string, unknown>} args
 * @param {(reason: unknown) => any} fallback
 */
async function call(name, args, fallback) {
	try {
		return await invokeCommand(name, args);
	} catch (reason) {
		return fallback(reason);
	}
}

/** @param {string | undefined | null} text */
const orNull = (text) => (text ? text : null);

export const getStatus = () => call('get_status', {}, emptyStatus);
export const getAlerts = () => call('get_alerts', {}, emptyAlerts);
export const getMetrics = () => call('get_metrics', {}, emptyMetrics);
export const getAuthState = () => call('get_auth_state', {}, signedOutState);
export const logoutUser = () => call('logout', {}, signedOutState);
export const checkForUpdate = () => call('check_for_update', {}, noUpdate);

/**
 * @param {string} email
 * @param {string} password
 * @param {string} name
 * @param {string} [company]
 */
export const signupUser = (email, password, name, company) =>
	call('signup', { email, password, name, company: orNull(company) }, failureReply);

/**
 * @param {string} email
 * @param {string} password
 */
export const loginUser = (email, password) => call('login', { email, password }, failureReply);

/**
 * @param {string} name
 * @param {string} company
 */
export const updateProfile = (name, company) =>
	call('update_profile', { name: orNull(name), company: orNull(company) }, failureReply);

/** @param {'Google' | 'GitHub'} provider */
export const oauthLogin = (provider) => call('oauth_login', { provider }, failureReply);
