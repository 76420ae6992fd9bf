// Checks the account form runs before anything is sent; the first failing check wins.

/**
 * @param {'login' | 'signup'} mode
 * @param {{email: string, password: string, confirm: string, name: string}} values
 * @returns {string} the message to show, or '' when the form may be sent
 */
export function accountFormError(mode, { email, password, confirm, name }) {
	if (email.trim() === '' || password === '') return 'Email and password are required';
	if (mode !== 'signup') return '';
	if (name.trim() === '') return 'Name is required';
	if (password.length < 6) return 'Password must be at least 6 characters';
	if (password !== confirm) return 'Passwords do not match';
	return '';
}

export const modeTexts = Object.freeze({
	login: {
		title: 'Welcome back',
		submit: 'Sign In',
		busy: 'Signing in...',
		prompt: "Don't have an account?",
		switchTo: 'Sign up free',
		passwordPlaceholder: 'Enter password',
		passwordAutocomplete: 'current-password'
	},
	signup: {
		title: 'Create your account',
		submit: 'Create Account',
		busy: 'Creating account...',
		prompt: 'Already have an account?',
		switchTo: 'Sign in',
		passwordPlaceholder: 'Min 6 characters',
		passwordAutocomplete: 'new-password'
	}
});

/** What a sign-in that the backend accepted but could not keep on disk adds to its message. */
export const ACCOUNT_NOT_KEPT =
	'The account could not be kept on this computer, so you will need to sign in again the next time Kelvarn starts';
/** How it begins instead when the next start signs in another account, which the sentence names. */
export const SIGN_IN_NOT_KEPT = 'The sign-in could not be kept on this computer: ';

/**
 * The sentence of an accepted sign-in's reply the user must still be told, or ''. The backend adds it
 * last, so one that names an account runs to the end of the message.
 * @param {{ success: boolean, message?: unknown }} reply
 */
export function accountNoticeOf(reply) {
	if (!reply.success || typeof reply.message !== 'string') return '';
	// The message leaves its last sentence open; shown alone, it is closed like every other notice.
	const closed = (/** @type {string} */ sentence) => (sentence.endsWith('.') ? sentence : `${sentence}.`);
	if (reply.message.includes(ACCOUNT_NOT_KEPT)) return closed(ACCOUNT_NOT_KEPT);
	const at = reply.message.indexOf(SIGN_IN_NOT_KEPT);
	return at < 0 ? '' : closed(reply.message.slice(at));
}
