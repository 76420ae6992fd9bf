// The public environment module is part of the page's file set (/_app/env.js); touching it here keeps
// SvelteKit emitting it even though no view reads a public value.
import { env } from '$env/dynamic/public';

void env;

/** @type {import('@sveltejs/kit').HandleClientError} */
export function handleError({ error }) {
	console.error(error);
}
