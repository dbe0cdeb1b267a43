// Runs before the game starts in a browser. The data folder lives in the browser's IndexedDB
// (copied in before the game reads its save, copied out shortly after each save and when the page is
// hidden); the content and its font are in the preloaded data file.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var persistent = '/persist';
  ENV['XDG_DATA_HOME'] = persistent;  // the game's data folder: /persist/merge-duel
  ENV['MD_CONTENT_DIR'] = '/content';
  ENV['MD_FONT'] = '/content/fonts/game.ttf';
  FS.mkdir(persistent);
  FS.mount(IDBFS, {}, persistent);
  addRunDependency('md-storage');
  FS.syncfs(true, function (error) {
    if (error) console.error('merge-duel: cannot read the browser storage: ' + error);
    removeRunDependency('md-storage');
  });

  // One copy out at a time; a request during one makes another follow it.
  var copying = false, again = false, soon = null;
  function copyOut() {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) console.error('merge-duel: cannot write the browser storage: ' + error);
      if (again) {
        again = false;
        copyOut();
      }
    });
  }
  Module['mdPersistNow'] = function () {
    if (soon !== null) clearTimeout(soon);
    soon = null;
    copyOut();
  };
  Module['mdPersistSoon'] = function () {
    if (soon === null) soon = setTimeout(Module['mdPersistNow'], 200);
  };
  // Leaving the page need not hide it first (a closed or reloaded tab): the saves go out now.
  if (typeof addEventListener === 'function') addEventListener('pagehide', function () {
    Module['mdPersistNow']();
  });
});
