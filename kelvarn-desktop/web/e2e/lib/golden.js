// Golden fixtures of the page: "[section]" headers, then one row a line with tab-separated fields;
// lines starting with "#" and blank lines are comments. A field written in double quotes is JSON text,
// so that "" is the empty text and "   " three spaces.
import fs from 'node:fs';

/** @param {string} file @returns {Map<string, string[][]>} */
export function readGolden(file) {
	/** @type {Map<string, string[][]>} */
	const sections = new Map();
	/** @type {string[][] | null} */
	let rows = null;
	for (const [i, line] of fs.readFileSync(file, 'utf8').split('\n').entries()) {
		if (line.trim() === '' || line.startsWith('#')) continue;
		const header = /^\[(.+)\]$/.exec(line);
		if (header) {
			if (sections.has(header[1])) throw new Error(`${file}:${i + 1}: section [${header[1]}] twice`);
			rows = [];
			sections.set(header[1], rows);
			continue;
		}
		if (!rows) throw new Error(`${file}:${i + 1}: a row before any section`);
		rows.push(line.split('\t').map((field) => (/^".*"$/.test(field) ? JSON.parse(field) : field)));
	}
	return sections;
}

/** A row as the fixture writes it. @param {string[]} row */
export const rowText = (row) => row.map((f) => (f === '' || f !== f.trim() || /^".*"$/.test(f) ? JSON.stringify(f) : f)).join('\t');

/**
 * The rows of two lists that differ, as "- expected" and "+ actual" lines with a row of context on
 * either side (longest common subsequence), or '' when the lists are equal.
 * @param {string[]} expected @param {string[]} actual
 */
export function rowDiff(expected, actual) {
	const n = expected.length;
	const m = actual.length;
	const common = Array.from({ length: n + 1 }, () => new Array(m + 1).fill(0));
	for (let i = n - 1; i >= 0; i--)
		for (let j = m - 1; j >= 0; j--)
			common[i][j] = expected[i] === actual[j] ? common[i + 1][j + 1] + 1 : Math.max(common[i + 1][j], common[i][j + 1]);
	/** @type {string[]} */
	const lines = [];
	let [i, j] = [0, 0];
	while (i < n || j < m) {
		if (i < n && j < m && expected[i] === actual[j]) {
			lines.push(`  ${expected[i++]}`);
			j++;
		} else if (j < m && (i === n || common[i][j + 1] > common[i + 1][j])) lines.push(`+ ${actual[j++]}`);
		else lines.push(`- ${expected[i++]}`);
	}
	const changed = (/** @type {number} */ k) => k >= 0 && k < lines.length && !lines[k].startsWith(' ');
	const kept = lines.map((line, k) => (changed(k - 1) || changed(k) || changed(k + 1) ? line : null));
	if (!kept.some((line, k) => line !== null && changed(k))) return '';
	return kept
		.filter((line, k) => line !== null || kept[k - 1] !== null)
		.map((line) => line ?? '  ...')
		.join('\n');
}
