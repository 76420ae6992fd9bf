// Pure rules behind the dashboard's figures, kept out of the components so they can be tested alone.

/** @type {Readonly<Record<string, string>>} */
const badgeBySeverity = Object.freeze({
	Critical: 'badge-critical',
	High: 'badge-high',
	Medium: 'badge-medium',
	Warning: 'badge-medium',
	Low: 'badge-info',
	Info: 'badge-info'
});

/** @param {string} severity */
export const severityBadgeClass = (severity) =>
	Object.hasOwn(badgeBySeverity, severity) ? badgeBySeverity[severity] : 'badge-low';

/** @param {{name?: string} | null | undefined} user */
export function initialsOf(user) {
	if (!user) return '?';
	return String(user.name ?? '')
		.split(' ')
		.map((piece) => piece.charAt(0))
		.join('')
		.toUpperCase()
		.slice(0, 2);
}

/** Fill of the process memory bar, percent. */
export function memoryShare(rss, vms) {
	return vms > 0 ? Math.min(100, (rss / vms) * 100) : 0;
}

/** @param {number} count @param {string} word */
export const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;

/** Colour and glow of the Alerts card. */
export function alertTone({ critical, high }) {
	if (critical > 0) return { color: 'var(--color-crit)', glow: 'glow-crit' };
	if (high > 0) return { color: 'var(--color-high)', glow: 'glow-warn' };
	return { color: 'var(--color-ok)', glow: 'glow-ok' };
}

/** @param {{team_size?: number} | null | undefined} user */
export const teamSizeOf = (user) => user?.team_size || 1;

/** @param {{name?: string} | null | undefined} user */
export const displayNameOf = (user) => user?.name || 'User';

/** @param {string | null | undefined} createdAt RFC 3339 text */
export function memberSinceText(createdAt) {
	if (!createdAt) return '';
	const date = new Date(createdAt);
	return Number.isNaN(date.getTime()) ? '' : date.toLocaleDateString();
}

/** @param {number} nowMs */
export const clockText = (nowMs) => new Date(nowMs).toLocaleTimeString('en-US', { hour12: false });

/**
 * Whether the update's download address may be handed to window.open: only web addresses, since
 * the manifest is remote and a javascript: address would run with the page's origin.
 * @param {unknown} address
 */
export function isWebAddress(address) {
	if (typeof address !== 'string') return false;
	try {
		const { protocol } = new URL(address);
		return protocol === 'http:' || protocol === 'https:';
	} catch {
		return false;
	}
}

/** How long the profile edit's answer stays: a success briefly, a failure long enough to read. */
export const PROFILE_SAVED_MS = 3_000;
export const PROFILE_NOT_SAVED_MS = 10_000;
