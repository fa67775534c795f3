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
  tovrin_http_start: function (id, post, url, body, bodyLength, maxBytes, timeoutMs) {
    Module.tovrinHttp(id, post !== 0, UTF8ToString(url), HEAPU8.slice(body, body + bodyLength),
      maxBytes, timeoutMs);
  },
  tovrin_http_cancel: function (id) { if (Module.tovrinHttpCancel) Module.tovrinHttpCancel(id); },
});

mergeInto(LibraryManager.library, {
  // A blocking request (synchronous XMLHttpRequest) for the game's blocking
  // HTTP calls: returns a malloc'd block [status:int32][length:int32][body],
  // status 0 with the error as body when no answer came.
  tovrin_http_blocking__deps: ['malloc'],
  tovrin_http_blocking: function (post, url, body, bodyLength, timeoutMs) {
    var status = 0, bytes;
    try {
      var xhr = new XMLHttpRequest();
      xhr.open(post ? 'POST' : 'GET', UTF8ToString(url), false);
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      if (post) xhr.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded; charset=UTF-8');
      xhr.send(post ? HEAPU8.slice(body, body + bodyLength) : null);
      status = xhr.status;
      var text = xhr.responseText || '';
      bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
      if (status === 0) bytes = new TextEncoder().encode('no answer');
    } catch (e) {
      status = 0;
      bytes = new TextEncoder().encode(String(e && e.message || e));
    }
    var out = _malloc(8 + bytes.length);
    HEAP32[out >> 2] = status;
    HEAP32[(out >> 2) + 1] = bytes.length;
    HEAPU8.set(bytes, out + 8);
    return out;
  },
});
