import adapter from '@sveltejs/adapter-static';

// The shell embeds whatever lands here; CMake points it into its build tree.
const out = process.env.KELVARN_WEB_OUT || 'build';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	kit: {
		paths: { relative: false },
		// A fixed stamp keeps /_app/version.json, and so the embedded asset table, the same on every
		// build; the router compares it only after a failed navigation.
		version: { name: '1770826570636' },
		adapter: adapter({ pages: out, assets: out, fallback: undefined, precompress: false, strict: true })
	}
};

export default config;
