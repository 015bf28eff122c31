// What the hosted page and its service worker say to each other, named once
// for both sides: the share target's address and field, the page's query
// that names the files shared with it, and the messages between them.
export const Site = Object.freeze({
  // Where the manifest's share target posts the shared files, beside the page.
  shareAction: 'share-target',
  shareField: 'files',
  sharedParameter: 'shared',
  // Page to service worker: take over from the version running now; hand
  // over the files shared under a token. Back: the files.
  takeOver: 'takeOver',
  takeShared: 'takeShared',
  shared: 'shared',
});
