// Starts the real back ends the page is tested against and waits for their first line.
import { spawn } from 'node:child_process';
import http from 'node:http';
import readline from 'node:readline';

const LISTENING = /^listening on (http:\/\/127\.0\.0\.1:\d+)\s*$/;

/**
 * @param {string} executable
 * @param {string[]} args
 * @param {NodeJS.ProcessEnv} env
 * @returns {Promise<{ url: string, stop: () => Promise<void> }>}
 */
export function startServer(executable, args, env = process.env) {
	const child = spawn(executable, args, { env, stdio: ['ignore', 'pipe', 'inherit'] });
	const exited = new Promise((resolve) => child.once('exit', resolve));
	const stop = async () => {
		if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
		await exited;
	};
	return new Promise((resolve, reject) => {
		const timer = setTimeout(() => {
			stop();
			reject(new Error(`${executable} did not report its address within 30 s`));
		}, 30_000);
		child.once('error', (error) => {
			clearTimeout(timer);
			reject(error);
		});
		child.once('exit', (code) => {
			clearTimeout(timer);
			reject(new Error(`${executable} exited with ${code} before listening`));
		});
		const lines = readline.createInterface({ input: child.stdout });
		lines.once('line', (line) => {
			clearTimeout(timer);
			const match = LISTENING.exec(line);
			if (!match) {
				stop();
				reject(new Error(`${executable} printed ${JSON.stringify(line)} instead of its address`));
				return;
			}
			// Keep draining so the server never blocks on a full pipe.
			lines.on('line', () => {});
			resolve({ url: match[1], stop });
		});
	});
}

/**
 * A one-file web server standing in for the vendor's update manifest.
 * @param {object} manifest
 * @returns {Promise<{ url: string, stop: () => Promise<void> }>}
 */
export function serveManifest(manifest) {
	const server = http.createServer((req, res) => {
		if (req.url !== '/version.json') {
			res.writeHead(404).end();
			return;
		}
		res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(manifest));
	});
	return new Promise((resolve) => {
		server.listen(0, '127.0.0.1', () => {
			const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
			resolve({
				url: `http://127.0.0.1:${port}/version.json`,
				stop: () => new Promise((done) => server.close(() => done()))
			});
		});
	});
}
