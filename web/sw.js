// The game's files kept in the browser, so that a second visit starts at once and without a
// network. The build writes this version from the files' contents: a rebuilt game is a new
// version, fetched in the background and used from the next visit on.
'use strict';
const version = 'RAGDASH_VERSION';
const cacheName = `ragdash-${version}`;
const files = ['./', 'index.html', 'ragdash.js', 'ragdash.wasm', 'ragdash.data', 'manifest.webmanifest',
  'icons/icon-192.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('ragdash-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The game's own files from the kept copy; anything else (the remote document, its pictures,
// store pages) from the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  const name = request.mode === 'navigate' ? './' : path;
  if (name === null || !files.includes(name === '' ? './' : name)) return;
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(name === '' ? './' : name, { ignoreSearch: true })
    .then((kept) => kept || fetch(request))));
});
