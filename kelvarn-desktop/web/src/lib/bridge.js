// The one way the page reaches the backend. The shell (window or devserver) installs
// window.__KELVARN_IPC__ before any page script runs; without it every call fails.

/**
 * @param {string} name
 * @param {Record<string, unknown>} [args]
 * @returns {Promise<any>} the command's JSON reply; rejects with the bridge's error
 */
export function invokeCommand(name, args = {}) {
	const ipc = globalThis.window?.__KELVARN_IPC__;
	if (!ipc || typeof ipc.invoke !== 'function') {
		return Promise.reject('command bridge unavailable');
	}
	try {
		return Promise.resolve(ipc.invoke(name, args));
	} catch (error) {
		return Promise.reject(error);
	}
}
