// Text forms of the figures the dashboard shows: plain decimals, no grouping or padding.

/** @param {number} s whole seconds */
export function uptimeText(s) {
	const d = Math.floor(s / 86400);
	const h = Math.floor((s % 86400) / 3600);
	const m = Math.floor((s % 3600) / 60);
	const r = s % 60;
	if (d > 0) return `${d}d ${h}h ${m}m`;
	if (h > 0) return `${h}h ${m}m ${r}s`;
	return `${m}m ${r}s`;
}

const KIB = 1024;
const MIB = 1024 * 1024;
const GIB = 1024 * 1024 * 1024;

/** @param {number} b a byte count */
export function byteSizeText(b) {
	if (b < KIB) return `${b} B`;
	if (b < MIB) return `${(b / KIB).toFixed(1)} KB`;
	if (b < GIB) return `${(b / MIB).toFixed(1)} MB`;
	return `${(b / GIB).toFixed(2)} GB`;
}

/**
 * @param {number} t Unix time in seconds
 * @param {number} [nowMs] the page clock, milliseconds
 */
export function relativeTimeText(t, nowMs = Date.now()) {
	const age = Math.floor(nowMs / 1000) - t;
	if (age < 60) return 'just now';
	if (age < 3600) return `${Math.floor(age / 60)}m ago`;
	if (age < 86400) return `${Math.floor(age / 3600)}h ago`;
	return `${Math.floor(age / 86400)}d ago`;
}
