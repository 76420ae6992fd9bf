// A command bridge that answers from a table inside the page, so that replies arrive as microtasks
// and a paused page clock decides alone when the page's timers fire. It logs every call, and each
// change of the header clock and of the profile message, with the page clock's time.
//
// A reply is a JSON value, 'reject' (the call fails, as an unreachable backend does) or 'pending'
// (the call never answers).

/** @param {Record<string, unknown>} replies */
export function installFakeBridge(replies) {
	const state = { replies, log: /** @type {{ what: string, at: number }[]} */ ([]) };
	Object.defineProperty(window, '__pins', { value: state });
	window.__KELVARN_IPC__ = {
		invoke(name, args) {
			state.log.push({ what: name, at: Date.now(), args });
			const reply = state.replies[name];
			if (reply === undefined || reply === 'reject') return Promise.reject(`no reply for ${name}`);
			if (reply === 'pending') return new Promise(() => {});
			return Promise.resolve(structuredClone(reply));
		}
	};

	let clock = null;
	let message = null;
	const watch = () => {
		const clockText = document.querySelector('[data-testid=clock]')?.textContent ?? null;
		if (clockText !== null && clock !== null && clockText !== clock) state.log.push({ what: 'clock', at: Date.now() });
		clock = clockText;
		const shown = document.querySelector('[data-testid=profile-message]')?.textContent ?? null;
		if (shown !== message) state.log.push({ what: shown === null ? 'profile message cleared' : 'profile message shown', at: Date.now() });
		message = shown;
	};
	document.addEventListener('DOMContentLoaded', () => {
		new MutationObserver(watch).observe(document.body, { subtree: true, childList: true, characterData: true });
	});
}
