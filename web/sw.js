// The page's files kept in the browser, so that after one visit the game loads and plays
// with no network. Each build names its own set (the build writes VERSION and FILES): a new
// build's worker fills its set, takes over, and deletes the sets before it.
const VERSION = 'unbuilt';
const FILES = [];
const PREFIX = 'keycascade-';
const CACHE = `${PREFIX}${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Each file checked with the server, so the set is this build's files and no older ones;
    // a file the page has just fetched comes from the browser's HTTP cache once the server
    // says it is unchanged, so a first visit fetches each file once.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true }) ||
                 (request.mode === 'navigate' ? await cache.match('./') : undefined);
    return kept || fetch(request);
  })());
});
