import { describe, expect, test } from 'vitest';
import { byteSizeText, relativeTimeText, uptimeText } from './format.js';

describe('uptimeText', () => {
	test.each([
		[0, '0m 0s'],
		[59, '0m 59s'],
		[61, '1m 1s'],
		[3600, '1h 0m 0s'],
		[86399, '23h 59m 59s'],
		[86400, '1d 0h 0m'],
		[90061, '1d 1h 1m']
	])('%i s reads %s', (s, text) => expect(uptimeText(s)).toBe(text));
});

describe('byteSizeText', () => {
	test.each([
		[0, '0 B'],
		[1023, '1023 B'],
		[1024, '1.0 KB'],
		[1536, '1.5 KB'],
		[1048575, '1024.0 KB'],
		[1048576, '1.0 MB'],
		[536870912, '512.0 MB'],
		[1073741823, '1024.0 MB'],
		[1073741824, '1.00 GB'],
		[1610612736, '1.50 GB']
	])('%i bytes read %s', (b, text) => expect(byteSizeText(b)).toBe(text));
});

describe('relativeTimeText', () => {
	const now = 1_700_000_000_999; // the fraction of a second is dropped
	const nowSecs = 1_700_000_000;
	test.each([
		[0, 'just now'],
		[59, 'just now'],
		[-30, 'just now'],
		[60, '1m ago'],
		[3599, '59m ago'],
		[3600, '1h ago'],
		[86399, '23h ago'],
		[86400, '1d ago'],
		[86400 * 9, '9d ago']
	])('age %i s reads %s', (age, text) => expect(relativeTimeText(nowSecs - age, now)).toBe(text));

	test('reads the page clock when no time is given', () => {
		expect(relativeTimeText(Math.floor(Date.now() / 1000) - 120)).toBe('2m ago');
	});
});
