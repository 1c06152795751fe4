// The page's service worker: the site plays offline after its first visit. One cache per build,
// named after the build's files, holds all of them; a page is always served from one cache, so
// the files of two builds never mix. A new build's worker fills its own cache whole (any file
// missing, it is not installed), takes over once no page of the old one is open, and then
// deletes the old cache. (tools: web/ServiceWorker.cmake fills in the build and its files.)
'use strict';
const BUILD = '@BUILD@';
const FILES = [@FILES@];
const CACHE = 'orvanta-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(['./'].concat(FILES).map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('orvanta-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries the command line (?arg=...): every address of the page is the page.
  const navigation = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(navigation ? './' : request, { ignoreSearch: navigation }).then((hit) => hit || fetch(request))));
});
