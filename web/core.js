// The bench core in the page: the WebAssembly core (gauge-web.wasm), the
// modules' side modules loaded into its memory and table, and the calls of
// web/api.cpp wrapped for JavaScript. Classic script (no ES module), so that
// the page also opens from a folder by double-click.
'use strict';

(function () {
  // Reads an unsigned LEB128 number at view[at.i], moving at.i past it.
  function leb(bytes, at) {
    let value = 0, shift = 0, b;
    do {
      b = bytes[at.i++];
      value += (b & 0x7f) * 2 ** shift;
      shift += 7;
    } while (b & 0x80);
    return value;
  }

  // The memory and table a side module asks for (its dylink.0 section).
  function dylinkOf(module) {
    const sections = WebAssembly.Module.customSections(module, 'dylink.0');
    if (sections.length !== 1) throw new Error('no dylink.0 section: not a side module');
    const bytes = new Uint8Array(sections[0]);
    const at = { i: 0 };
    while (at.i < bytes.length) {
      const kind = bytes[at.i++];
      const size = leb(bytes, at);
      const end = at.i + size;
      if (kind === 1) {
        return { memorySize: leb(bytes, at), memoryAlign: 2 ** leb(bytes, at),
                 tableSize: leb(bytes, at), tableAlign: 2 ** leb(bytes, at) };
      }
      at.i = end;
    }
    return { memorySize: 0, memoryAlign: 1, tableSize: 0, tableAlign: 1 };
  }

  const moduleStackBytes = 64 * 1024;

  // One instance of the core. `compiled` holds WebAssembly.Module objects:
  // {core, modules: {name: module}}; `files` the bytes by name (bitmaps as
  // "<Module>/<ID>.bmp", the font as "font.ttf").
  class Core {
    constructor(compiled, files) {
      this.compiled = compiled;
      this.files = files;
      this.opened = new Map(); // module name -> {linkage, imports}
      this.fault = null;       // the message of the last fault
      const core = this;
      const wasi = {
        environ_sizes_get(count, size) { core.u32()[count >> 2] = 0; core.u32()[size >> 2] = 0; return 0; },
        environ_get() { return 0; },
        fd_prestat_get() { return 8; },     // no folders: EBADF
        fd_prestat_dir_name() { return 8; },
        path_open() { return 44; },         // ENOENT
        fd_fdstat_get() { return 8; },
        fd_fdstat_set_flags() { return 8; },
        fd_seek() { return 8; },
        fd_read() { return 8; },
        fd_close() { return 8; },
        fd_write(fd, iovs, count, written) {
          const u32 = core.u32();
          let text = '', total = 0;
          for (let k = 0; k < count; ++k) {
            const p = u32[(iovs >> 2) + 2 * k], n = u32[(iovs >> 2) + 2 * k + 1];
            text += new TextDecoder().decode(core.u8().subarray(p, p + n));
            total += n;
          }
          u32[written >> 2] = total;
          if (text.trim()) console.log(text.trimEnd());
          return 0;
        },
        proc_exit(code) { throw new Error('the core exited with status ' + code); },
      };
      const gauge = {
        fault(message) { core.fault = core.string(message); },
        openModule(name, length, linkageOut, importsOut) {
          const module = core.openModule(core.string(name, length));
          if (!module) return 0;
          core.u32()[linkageOut >> 2] = module.linkage;
          core.u32()[importsOut >> 2] = module.imports;
          return 1;
        },
      };
      this.instance = new WebAssembly.Instance(compiled.core, { wasi_snapshot_preview1: wasi, gauge });
      // The core's functions, a trap in any of them turned into a CoreFault
      // that carries the message the core left (fault.cpp).
      this.x = {};
      for (const [name, value] of Object.entries(this.instance.exports)) {
        this.x[name] = typeof value !== 'function' ? value : (...args) => {
          try {
            return value(...args);
          } catch (e) {
            if (e instanceof CoreFault) throw e;
            this.dead = true; // a trap may have left the core's heap half-way through a change
            throw new CoreFault(this.fault || String((e && e.message) || e));
          }
        };
      }
      this.x._initialize();
      for (const [name, bytes] of Object.entries(files)) {
        const m = /^([^/]+)\/([0-9A-F]+)\.bmp$/.exec(name);
        if (m) this.call('web_bitmap', this.str(m[1]), parseInt(m[2], 16), this.bytes(bytes));
      }
      if (files['font.ttf']) this.call('web_font', this.bytes(files['font.ttf']));
    }

    // Views of the memory, made afresh: growing the memory detaches old ones.
    u8() { return new Uint8Array(this.x.memory.buffer); }
    u32() { return new Uint32Array(this.x.memory.buffer); }

    string(pointer, length) {
      const u8 = this.u8();
      let end = pointer;
      if (length === undefined) while (u8[end]) ++end; else end = pointer + length;
      return new TextDecoder().decode(u8.subarray(pointer, end));
    }
    text() { return this.string(this.x.web_text(), this.x.web_text_size()); }

    // Arguments for a call: a string or bytes become (pointer, length) in the
    // core's memory, freed after the call.
    str(s) { return { bytes: new TextEncoder().encode(s) }; }
    bytes(b) { return { bytes: b }; }
    call(name, ...args) {
      const flat = [], owned = [];
      for (const a of args) {
        if (a && a.bytes) {
          const p = this.x.web_alloc(a.bytes.length);
          this.u8().set(a.bytes, p);
          owned.push(p);
          flat.push(p, a.bytes.length);
        } else {
          flat.push(a);
        }
      }
      try {
        return this.x[name](...flat);
      } finally {
        if (!this.dead) for (const p of owned) this.x.web_free(p);
      }
    }

    // Instantiates a module's side module in this core's memory and table:
    // its data at a fresh block, its functions at fresh table slots, a stack
    // of its own; then runs its constructors and data relocations.
    openModule(name) {
      if (this.opened.has(name)) return this.opened.get(name);
      const module = this.compiled.modules[name];
      if (!module) return null;
      const d = dylinkOf(module);
      const block = this.x.malloc(d.memorySize + d.memoryAlign + moduleStackBytes + 16);
      const memoryBase = Math.ceil(block / d.memoryAlign) * d.memoryAlign;
      this.u8().fill(0, memoryBase, memoryBase + d.memorySize);
      const stackTop = (memoryBase + d.memorySize + moduleStackBytes) & ~15;
      const table = this.x.__indirect_function_table;
      const tableBase = table.length;
      table.grow(d.tableSize);
      const env = {
        memory: this.x.memory,
        __indirect_function_table: table,
        __memory_base: new WebAssembly.Global({ value: 'i32', mutable: false }, memoryBase),
        __table_base: new WebAssembly.Global({ value: 'i32', mutable: false }, tableBase),
        __stack_pointer: new WebAssembly.Global({ value: 'i32', mutable: true }, stackTop),
      };
      const instance = new WebAssembly.Instance(module, { env });
      if (instance.exports.__wasm_apply_data_relocs) instance.exports.__wasm_apply_data_relocs();
      instance.exports.__wasm_call_ctors();
      const opened = { linkage: memoryBase + instance.exports.Linkage.value,
                       imports: memoryBase + instance.exports.ImportTable.value, instance };
      this.opened.set(name, opened);
      return opened;
    }

    json(name, ...args) {
      if (!this.call(name, ...args)) throw new CoreRefusal(this.text());
      return JSON.parse(this.text(), (k, v) => v === 'nan' ? NaN : v === 'inf' ? Infinity : v === '-inf' ? -Infinity : v);
    }
  }

  // The core refused a call: the message is the bench's own, the core goes on.
  class CoreRefusal extends Error {}
  // The core trapped: it is of no further use.
  class CoreFault extends Error {}

  // Compiles the core and every side module once; instances are cheap after.
  async function compileAll(files) {
    const modules = {};
    const names = Object.keys(files).filter((n) => /^gauges\/[^/]+\.wasm$/.test(n));
    const compiled = await Promise.all(names.map((n) => WebAssembly.compile(files[n])));
    names.forEach((n, k) => { modules[n.slice(7, -5)] = compiled[k]; });
    return { core: await WebAssembly.compile(files['gauge-web.wasm']), modules };
  }

  // The page's files: one gzip-compressed bundle in assets.js (base64), laid
  // out as a JSON index line and the files' bytes after it.
  async function unpackAssets(base64) {
    const packed = Uint8Array.fromBase64 ? Uint8Array.fromBase64(base64) : Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    const newline = bytes.indexOf(10);
    const index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, newline)));
    const files = {};
    let at = newline + 1;
    for (const [name, size] of index) {
      files[name] = bytes.subarray(at, at + size);
      at += size;
    }
    return files;
  }

  window.GaugeCore = { Core, CoreRefusal, CoreFault, compileAll, unpackAssets, dylinkOf };
})();
