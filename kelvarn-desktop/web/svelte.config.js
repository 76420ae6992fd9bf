import adapter from '@sveltejs/adapter-static';

// The shell embeds whatever lands here; CMake points it into its build tree.
const out = process.env.KELVARN_WEB_OUT || 'build';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	kit: {
		paths: { relative: false },
		adapter: adapter({ pages: out, assets: out, fallback: undefined, precompress: false, strict: true })
	}
};

export default config;
