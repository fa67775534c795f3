// The page's side of the web build's C++ calls: drawing on the canvas and the
// network. The page (web/tovrin-page.js) sets Module.tovrinCanvas, an object
// with the canvas functions below; these wrappers only convert arguments.
mergeInto(LibraryManager.library, {
  tovrin_canvas_clear: function () { Module.tovrinCanvas.clear(); },
  tovrin_canvas_fill: function (x, y, w, h, rgba, radius) {
    Module.tovrinCanvas.fill(x, y, w, h, rgba >>> 0, radius);
  },
  tovrin_canvas_picture: function (name, x, y, w, h, rgba, aspect) {
    Module.tovrinCanvas.picture(UTF8ToString(name), x, y, w, h, rgba >>> 0, aspect !== 0);
  },
  tovrin_canvas_text: function (text, x, y, size, rgba) {
    Module.tovrinCanvas.text(UTF8ToString(text), x, y, size, rgba >>> 0);
  },
  tovrin_canvas_push_clip: function (x, y, w, h) { Module.tovrinCanvas.pushClip(x, y, w, h); },
  tovrin_canvas_pop_clip: function () { Module.tovrinCanvas.popClip(); },
  tovrin_canvas_measure: function (codepoint) { return Module.tovrinCanvas.measure(codepoint); },

  // One request through the page's fetch; the answer comes back through
  // _tovrin_http_done (status 0: no answer, with the error text).
  tovrin_http_start: function (id, post, url, body, bodyLength, limit) {
    Module.tovrinHttp(id, post !== 0, UTF8ToString(url), HEAPU8.slice(body, body + bodyLength), limit);
  },
  tovrin_http_cancel: function (id) { if (Module.tovrinHttpCancel) Module.tovrinHttpCancel(id); },

  // The save transfer (see PageSaveTransfer): offer a file of the module's
  // file system as a download (0 when the page took it), and open the file
  // picker of an import.
  tovrin_save_download: function (path, name) {
    return Module.tovrinSaveDownload ? Module.tovrinSaveDownload(UTF8ToString(path), UTF8ToString(name)) : 1;
  },
  tovrin_save_pick: function () { if (Module.tovrinSavePick) Module.tovrinSavePick(); },
});

