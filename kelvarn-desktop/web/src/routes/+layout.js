// The entry document is the prerendered empty shell of "/"; the web view draws everything.
export const prerender = true;
export const ssr = false;
