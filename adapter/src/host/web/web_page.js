// The page's side of the adapter, run before the program starts: the
// settings from the page's address, the canvas, the keys, full screen, the
// screenshot and the figures overlay. web_display.cpp calls Module.vgaPage.
(function () {
  'use strict';
  var canvas = document.getElementById('vga-canvas');
  var ctx = canvas.getContext('2d');
  var screen = document.getElementById('vga-screen');
  var consoleText = document.getElementById('vga-console');
  var overlay = document.getElementById('vga-figures');
  var last = null;       // the picture shown last, for F12
  var shape = 1.2;       // its pixels' height to their width

  // What the page says of itself to a test or a benchmark that drives it.
  var state = window.vgaState = {
    started: performance.now(), firstFrameMs: -1, frames: 0, refreshes: 0, exitCode: null, console: '', runMs: 0, sleeps: 0
  };

  // ?clock=virtual&key_after=80 is VGA_CLOCK=virtual VGA_KEY_AFTER=80, as
  // the environment is to the program natively.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    new URLSearchParams(location.search).forEach(function (value, name) {
      ENV['VGA_' + name.toUpperCase()] = value;
    });
  });

  // The page starts main itself, as a call that may wait (the browser's
  // runtime ends a program only when main returns before its first wait;
  // one that has given the thread back to the browser would return to
  // nobody), and ends the run with main's status as exit() does: the
  // adapter's shut-down, what the program printed flushed.
  Module.noInitialRun = true;
  Module.onRuntimeInitialized = function () {
    var name = allocateUTF8(document.title || 'program');
    var argv = allocateUTF8('0000000');   // room for two pointers
    HEAP32[argv >> 2] = name;
    HEAP32[(argv >> 2) + 1] = 0;
    ccall('main', 'number', ['number', 'number'], [1, argv], { async: true }).then(function (status) {
      try {
        _exit(status);
      } catch (e) {
        if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
      }
    }, function (e) {
      // exit() called by the program itself, from a wait's stack that the
      // browser's runtime holds alive: the C library's exit has run (the
      // adapter's shut-down with it) but not the runtime's end, which
      // flushes the streams.
      if (!(e instanceof ExitStatus)) throw e;
      if (!runtimeExited) exitRuntime();   // what the program printed last, without its line's end
      if (state.exitCode === null) Module.onExit(e.status);
    });
  };

  function write(text) {
    state.console += text + '\n';
    consoleText.textContent = state.console;
  }
  Module.print = write;
  // A page has no standard input: a program reading it meets its end at
  // once, as natively from /dev/null (the browser's runtime would ask with
  // a prompt dialog, which holds the page).
  Module.stdin = function () { return null; };
  Module.printErr = function (text) { write(text); console.warn(text); };
  // A fault of the page's own script shows where the program's words do.
  window.addEventListener('error', function (e) { write('vga: ' + e.message + (e.error && e.error.stack ? ' ' + e.error.stack : '')); });
  window.addEventListener('unhandledrejection', function (e) { write('vga: ' + e.reason); });
  Module.onExit = function (code) {
    state.exitCode = code;
    document.body.classList.add('vga-ended');
  };

  // The picture 4:3 (as its pixels' shape says) and as large as the page
  // allows; each pixel a crisp block however large.
  function layout() {
    if (!canvas.width) return;
    var fit = Math.min(window.innerWidth / canvas.width, window.innerHeight / (canvas.height * shape));
    canvas.style.width = Math.floor(canvas.width * fit) + 'px';
    canvas.style.height = Math.floor(canvas.height * shape * fit) + 'px';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  // A wait of the program's: the browser's timer, which counts whole
  // milliseconds and fires up to one late, for all but the last one or two,
  // which the program's own polls take (web_clock.cpp). The program goes
  // on from a message's handler, never a timer's: a timer set from a
  // timer's callback, five deep, the browser holds to 4 ms at least.
  var wakes = [];
  var channel = new MessageChannel();
  var wokeAt = -1;
  channel.port1.onmessage = function () {
    wokeAt = performance.now();
    wakes.shift()();
  };
  function wakeAt(deadline, wake) {
    var now = performance.now();
    if (wokeAt >= 0) state.runMs += now - wokeAt;
    state.sleeps++;
    wakes.push(wake);
    var coarse = Math.floor(deadline - now) - 1;
    if (coarse > 0) setTimeout(function () { channel.port2.postMessage(0); }, coarse);
    else channel.port2.postMessage(0);
  }

  Module.vgaPage = {
    wakeAt: wakeAt,
    show: function (rgba, w, h, pixelShape, indices, pw, ph, palette, onePalette, bx, by) {
      if (canvas.width !== w || canvas.height !== h || shape !== pixelShape) {
        canvas.width = w;
        canvas.height = h;
        shape = pixelShape;
        layout();
      }
      ctx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4).slice(), w, h), 0, 0);
      last = { rgba: rgba, w: w, h: h, indices: indices, pw: pw, ph: ph, palette: palette, one: onePalette,
               bx: bx, by: by, shape: pixelShape };
      state.frames++;
      if (state.firstFrameMs < 0) state.firstFrameMs = performance.now();   // since the page's navigation began
    },
    graphics: function (on) { document.body.classList.toggle('vga-graphics', !!on); },
    paused: function (on) { document.body.classList.toggle('vga-paused', !!on); },
    pointerHidden: function (on) { canvas.style.cursor = on ? 'none' : ''; },
    figures: function (hz, cpu, meanMs, longestMs, refreshes) {
      state.refreshes = refreshes;
      state.hz = hz;
      overlay.textContent = hz.toFixed(1) + ' refreshes/s   frame ' + meanMs.toFixed(1) + ' ms (longest ' +
        longestMs.toFixed(1) + ')   ' + refreshes + ' refreshes';
    }
  };

  // The PC's scan codes of the keys that type no character.
  var scans = {
    ArrowUp: 0x48, ArrowDown: 0x50, ArrowLeft: 0x4B, ArrowRight: 0x4D, Home: 0x47, End: 0x4F,
    PageUp: 0x49, PageDown: 0x51, Insert: 0x52, Delete: 0x53,
    F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44
  };
  var chars = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };

  document.addEventListener('keydown', function (e) {
    var c;
    if (e.key === 'F1') {
      document.body.classList.toggle('vga-show-figures');
    } else if (e.key === 'F11') {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (screen.requestFullscreen) screen.requestFullscreen();
    } else if (e.key === 'F12') {
      screenshot();
    } else if (e.key === 'Pause') {
      _vga_web_key_pause();
    } else if (e.key in scans) {
      _vga_web_key_scan(scans[e.key]);
    } else if (e.key in chars) {
      _vga_web_key_char(chars[e.key]);
    } else if (e.key.length === 1 && (c = e.key.charCodeAt(0)) < 128 && !e.altKey && !e.metaKey) {
      // Ctrl with a letter types its control character, as on the PC.
      _vga_web_key_char(e.ctrlKey ? c & 0x1F : c);
    } else {
      return;
    }
    e.preventDefault();
  });

  // The mouse: the pointer over the canvas, in the pixels of the picture
  // inside its border, and the buttons held (the browser numbers them as
  // the mouse driver does: left 1, right 2, middle 4).
  function pointer(e) {
    if (!last) return;
    var r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    var x = Math.floor((e.clientX - r.left) * last.w / r.width) - last.bx;
    var y = Math.floor((e.clientY - r.top) * last.h / r.height) - last.by;
    _vga_web_pointer(x, y, last.pw, last.ph, e.buttons & 7);
    // A stroke that leaves the canvas is still the program's until let go.
    if (e.type === 'pointerdown' && canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
    e.preventDefault();
  }
  ['pointerdown', 'pointermove', 'pointerup'].forEach(function (type) { canvas.addEventListener(type, pointer); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });   // the right button is the program's

  // F12: the picture as a PNG with its palette (truecolour when its rows
  // had palettes of their own) and its pixels' shape, downloaded.
  var crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (var n = 0; n < 256; n++) {
        var k = n;
        for (var b = 0; b < 8; b++) k = k & 1 ? 0xEDB88320 ^ (k >>> 1) : k >>> 1;
        crcTable[n] = k >>> 0;
      }
    }
    var crc = 0xFFFFFFFF;
    for (var i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }
  function u32(v) { return [v >>> 24 & 255, v >>> 16 & 255, v >>> 8 & 255, v & 255]; }
  function chunk(type, data) {
    var body = new Uint8Array(4 + data.length);
    for (var i = 0; i < 4; i++) body[i] = type.charCodeAt(i);
    body.set(data, 4);
    var out = new Uint8Array(12 + data.length);
    out.set(u32(data.length), 0);
    out.set(body, 4);
    out.set(u32(crc32(body)), 8 + data.length);
    return out;
  }
  // zlib's stored blocks: no compression, so no compressor to carry.
  function zlibStored(raw) {
    var blocks = Math.max(1, Math.ceil(raw.length / 65535));
    var out = new Uint8Array(2 + raw.length + blocks * 5 + 4), o = 0, a = 1, b = 0;
    out[o++] = 0x78; out[o++] = 0x01;
    for (var i = 0; i < blocks; i++) {
      var len = Math.min(65535, raw.length - i * 65535);
      out[o++] = i === blocks - 1 ? 1 : 0;
      out[o++] = len & 255; out[o++] = len >> 8; out[o++] = ~len & 255; out[o++] = (~len >> 8) & 255;
      out.set(raw.subarray(i * 65535, i * 65535 + len), o);
      o += len;
    }
    for (var j = 0; j < raw.length; j++) { a = (a + raw[j]) % 65521; b = (b + a) % 65521; }
    out.set(u32((b << 16 | a) >>> 0), o);
    return out;
  }
  function pixelsPerUnit(s) {
    for (var down = 1; down <= 1000; down++) {
      var across = Math.round(s * down);
      if (Math.abs(across / down - s) < 0.001) return [across, down];
    }
    return [1, 1];
  }
  function png(p) {
    var bpp = p.one ? 1 : 3, raw = new Uint8Array(p.ph * (1 + p.pw * bpp)), o = 0, x, y;
    for (y = 0; y < p.ph; y++) {
      raw[o++] = 0;
      if (p.one) {
        raw.set(HEAPU8.subarray(p.indices + y * p.pw, p.indices + (y + 1) * p.pw), o);
        o += p.pw;
      } else {
        for (x = 0; x < p.pw; x++) {
          var at = p.rgba + ((y + p.by) * p.w + x + p.bx) * 4;
          raw[o++] = HEAPU8[at]; raw[o++] = HEAPU8[at + 1]; raw[o++] = HEAPU8[at + 2];
        }
      }
    }
    var ihdr = new Uint8Array(13);
    ihdr.set(u32(p.pw), 0); ihdr.set(u32(p.ph), 4);
    ihdr[8] = 8; ihdr[9] = p.one ? 3 : 2;
    var ppu = pixelsPerUnit(p.shape), phys = new Uint8Array(9);
    phys.set(u32(ppu[0]), 0); phys.set(u32(ppu[1]), 4);
    var parts = [new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr), chunk('pHYs', phys)];
    if (p.one) parts.push(chunk('PLTE', HEAPU8.slice(p.palette, p.palette + 768)));
    parts.push(chunk('IDAT', zlibStored(raw)), chunk('IEND', new Uint8Array(0)));
    return new Blob(parts, { type: 'image/png' });
  }
  function screenshot() {
    if (!last) return;
    var a = document.createElement('a');
    a.href = URL.createObjectURL(png(last));
    a.download = (document.title || 'vga') + '-' + state.frames + '.png';
    document.body.appendChild(a);
    a.click();
    a.remove();
    write('vga: the picture downloaded as ' + a.download);
  }
  window.vgaScreenshotPng = function () { return last ? png(last) : null; };
})();
