// What the game asks of the page: the saved games' storage (IndexedDB under /data), one notice
// line, downloads through fetch and opening addresses in a new tab.
mergeInto(LibraryManager.library, {
  $WebPage: {
    persistent: false,  // /data is kept in IndexedDB
    syncing: false,
    again: false,
    noticed: {},
    transfers: {},
    notice: function(key, text) {
      if (WebPage.noticed[key]) return;  // each notice once
      WebPage.noticed[key] = true;
      console.warn(text);
      if (Module.onNotice) Module.onNotice(text);
    },
  },

  // Mounts /data on IndexedDB and reads what was saved, then starts the game. A browser that
  // refuses storage (private windows, blocked site data) gets an in-memory /data and a notice.
  // With what SDL2's browser code calls from emscripten's library (its own port adds them).
  stunt_web_mount_storage__deps: ['$WebPage', '$FS', '$IDBFS', 'stunt_web_sync',
                                  '$autoResumeAudioContext', '$dynCall'],
  stunt_web_mount_storage: function() {
    // For the page: a write of the saved games now (the page is hidden), and whether one runs.
    Module.stuntSync = _stunt_web_sync;
    Module.stuntSaving = function() { return WebPage.syncing || WebPage.again; };
    FS.mkdir('/data');
    var start = function(persistent) {
      WebPage.persistent = persistent;
      if (!persistent) {
        WebPage.notice('storage', 'This browser keeps no saved games for this page: ' +
                                      'playing without saving.');
      }
      _stunt_web_start(persistent ? 1 : 0);
    };
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      start(false);
      return;
    }
    FS.syncfs(true, function(error) {
      if (error) {
        try { FS.unmount('/data'); } catch (e) {}
        start(false);
        return;
      }
      start(true);
    });
  },

  // Writes /data to IndexedDB; a write asked for while one runs follows it.
  stunt_web_sync__deps: ['$WebPage', '$FS'],
  stunt_web_sync: function() {
    if (!WebPage.persistent) return;
    if (WebPage.syncing) {
      WebPage.again = true;
      return;
    }
    WebPage.syncing = true;
    FS.syncfs(false, function(error) {
      WebPage.syncing = false;
      if (error) {
        WebPage.notice('storage-write', 'The browser refused to save the game: ' + error);
      }
      if (WebPage.again) {
        WebPage.again = false;
        _stunt_web_sync();
      }
      if (!WebPage.syncing && Module.onSaved) Module.onSaved();
    });
  },
  stunt_web_failed: function(why) {
    if (Module.onFailed) Module.onFailed(UTF8ToString(why));
  },

  stunt_web_open_url: function(url) {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  },

  // One GET through fetch; the body goes to the game piece by piece, the end with the status
  // and an error text (empty on success), in the desktop downloader's words.
  stunt_web_fetch__deps: ['$WebPage'],
  stunt_web_fetch: function(id, urlText, maxBytes, connectMs, deadlineMs, lowBytes, lowMs) {
    var url = UTF8ToString(urlText);
    var controller = new AbortController();
    var transfer = {reason: '', controller: controller, timers: []};
    WebPage.transfers[id] = transfer;
    var seconds = function(ms) { return (ms / 1000) + ' s'; };
    var stop = function(reason) {
      if (transfer.reason) return;
      transfer.reason = reason;
      controller.abort();
    };
    var end = function(status, error) {
      transfer.timers.forEach(function(timer) { clearTimeout(timer); clearInterval(timer); });
      if (WebPage.transfers[id] !== transfer) return;  // cancelled by the game
      delete WebPage.transfers[id];
      var size = lengthBytesUTF8(error) + 1;
      var text = _malloc(size);
      stringToUTF8(error, text, size);
      _stunt_web_fetch_ended(id, status, text);
      _free(text);
    };
    var received = 0;
    var speedFrom = {time: Date.now(), bytes: 0};
    transfer.timers.push(setTimeout(function() {
      stop('not complete within ' + seconds(deadlineMs));
    }, deadlineMs));
    var connect = setTimeout(function() {
      stop('no answer within ' + seconds(connectMs));
    }, connectMs);
    transfer.timers.push(connect);
    // Below the lowest speed for the whole window: abandoned.
    transfer.timers.push(setInterval(function() {
      var now = Date.now();
      if (now - speedFrom.time < lowMs) return;
      if ((received - speedFrom.bytes) * 1000 < lowBytes * (now - speedFrom.time)) {
        stop('slower than ' + lowBytes + ' bytes per second for ' + seconds(lowMs));
      }
      speedFrom = {time: now, bytes: received};
    }, 1000));
    var https = /^https:/i.test(url);
    fetch(url, {signal: controller.signal, credentials: 'omit', cache: 'no-store',
                redirect: 'follow'})
        .then(function(response) {
          clearTimeout(connect);
          if (https && !/^https:/i.test(response.url)) {
            stop('redirected from https to plain http');
            return end(response.status, transfer.reason);
          }
          if (response.status < 200 || response.status >= 300) {
            stop('HTTP ' + response.status);
            return end(response.status, transfer.reason);
          }
          var length = Number(response.headers.get('Content-Length'));
          if (length > maxBytes) {
            stop('the response is larger than ' + maxBytes + ' bytes');
            return end(response.status, transfer.reason);
          }
          var reader = response.body.getReader();
          var pump = function() {
            return reader.read().then(function(piece) {
              if (piece.done) return end(response.status, '');
              received += piece.value.length;
              var buffer = _malloc(piece.value.length || 1);
              HEAPU8.set(piece.value, buffer);
              var taken = _stunt_web_fetch_received(id, buffer, piece.value.length);
              _free(buffer);
              if (!taken) {
                stop('stopped by the game');
                return end(response.status, transfer.reason);
              }
              return pump();
            });
          };
          return pump();
        })
        .catch(function(error) {
          end(0, transfer.reason || ('network error: ' + error.message));
        });
  },

  stunt_web_fetch_cancel__deps: ['$WebPage'],
  stunt_web_fetch_cancel: function(id) {
    var transfer = WebPage.transfers[id];
    if (!transfer) return;
    delete WebPage.transfers[id];
    transfer.reason = 'cancelled';
    transfer.controller.abort();
    transfer.timers.forEach(function(timer) { clearTimeout(timer); clearInterval(timer); });
  },
});
