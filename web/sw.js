// The service worker: keeps the build, the font and the pictures after the
// first visit, so the game starts without a network. Files of the build are
// answered from the cache; a new build (its list below has another version,
// so the browser installs the new worker) replaces the old cache. The game's own
// requests (version check, log upload, data downloads) always go to the
// network: offline they fail as the game expects.
'use strict';
const VERSION = '@BUILD_VERSION@';
const CACHE = 'tovrin-' + VERSION;
const BUILD = @BUILD_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(BUILD)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tovrin-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  const path = url.pathname.slice(new URL(self.registration.scope).pathname.length);
  const own = path === '' || BUILD.includes(path) || path.startsWith('images/') || path.startsWith('audio/');
  if (!own) return;
  const key = path === '' ? 'index.html' : path;
  // A file of this build never changes under its cache (a new build comes
  // with a new worker and cache), so a kept copy is answered without asking
  // the network again; the rest is fetched and kept on first use.
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(key);
    if (hit) return hit;
    const response = await fetch(event.request);
    if (response.ok) cache.put(key, response.clone());
    return response;
  }));
});
