// One symbol per security domain key, in catalogue order.
/** @type {Readonly<Record<string, string>>} */
export const domainIcons = Object.freeze({
	network: '\u{1F310}',
	endpoint: '\u{1F5A5}\u{FE0F}',
	dns: '\u{1F517}',
	email: '\u{2709}\u{FE0F}',
	identity: '\u{1F511}',
	siem: '\u{1F4CA}',
	iot: '\u{1F4E1}',
	data: '\u{1F6E1}\u{FE0F}',
	threat_intel: '\u{1F9E0}',
	forensics: '\u{1F52C}',
	vuln: '\u{26A0}\u{FE0F}',
	web: '\u{1F30D}',
	container: '\u{1F4E6}',
	supply_chain: '\u{1F517}',
	compliance: '\u{1F4CB}',
	privacy: '\u{1F441}\u{FE0F}',
	ai: '\u{1F916}',
	deception: '\u{1FAA4}',
	browser: '\u{1F310}',
	api: '\u{26A1}',
	vpn: '\u{1F512}',
	hardware: '\u{1F527}',
	exfiltration: '\u{1F4E4}',
	mgmt: '\u{2699}\u{FE0F}',
	selfprotect: '\u{1F6E1}\u{FE0F}',
	phishing: '\u{1F3A3}',
	crypto: '\u{1F510}',
	resilience: '\u{1F4AA}',
	mobile: '\u{1F4F1}',
	darkweb: '\u{1F576}\u{FE0F}',
	ot: '\u{1F3ED}',
	microseg: '\u{1F9E9}',
	backup: '\u{1F4BE}',
	cloud: '\u{2601}\u{FE0F}',
	time: '\u{23F1}\u{FE0F}',
	soceng: '\u{1F3AD}',
	regulatory: '\u{2696}\u{FE0F}',
	ops: '\u{1F4C8}'
});

export const fallbackIcon = '\u{1F539}';

/** @param {string} key */
export const domainIcon = (key) => (Object.hasOwn(domainIcons, key) ? domainIcons[key] : fallbackIcon);
