// An aircraft's panel folder as the studio reads it: chosen with a folder
// input, dropped as a folder, or given as a zip of it. Only what the panel
// uses is read (panel.cfg, its background bitmaps, the .gau files beside it),
// each within the bounds of the reader that takes it, so a folder of huge
// files never takes the tab's memory: a file over its bound is refused by
// name without being read, and a zip entry is inflated only up to the size
// it declares and its bound, then checked against its CRC-32.
//
// Classic script (the page opens from a folder by double-click) and a
// CommonJS module for the unit tests.
'use strict';

(function (root) {
  const MiB = 1024 * 1024;
  // The bench reads bitmaps and panel files of at most 16 MiB, the inspector
  // module files of at most 64 MiB; a folder or zip of more entries than
  // `entries`, or whose kept files add up to more than `totalBytes`, is read
  // as far as those go and the rest is named as refused.
  const limits = Object.freeze({
    entries:    20000,
    depth:      16,
    panelBytes: 16 * MiB,
    bitmapBytes: 16 * MiB,
    moduleBytes: 64 * MiB,
    totalBytes: 256 * MiB,
    zipNameBytes: 1024,
  });

  // What a file of the folder is to the studio, by its name.
  function kindOf(name) {
    const base = name.slice(name.lastIndexOf('/') + 1).toLowerCase();
    if (base === 'panel.cfg') return 'panel';
    if (base.endsWith('.bmp')) return 'bitmap';
    if (base.endsWith('.gau') || base.endsWith('.dll')) return 'module';
    return null;
  }
  function boundOf(kind, bounds) {
    return kind === 'panel' ? bounds.panelBytes : kind === 'bitmap' ? bounds.bitmapBytes : bounds.moduleBytes;
  }
  function mib(n) {
    return n >= MiB ? +(n / MiB).toFixed(1) + ' MiB' : n >= 1024 ? +(n / 1024).toFixed(1) + ' KiB' : n + ' bytes';
  }

  // ---- zip ------------------------------------------------------------------

  const crcTable = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();
  function crc32(bytes, crc = 0) {
    let c = ~crc >>> 0;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return ~c >>> 0;
  }

  async function sliceBytes(blob, start, end) {
    return new Uint8Array(await blob.slice(start, end).arrayBuffer());
  }

  class ZipError extends Error {}

  // The entries of a zip (a Blob or File) from its central directory, each
  // {path, size, read()}, read() giving the entry's bytes or throwing a
  // ZipError. Only the directory is read here; an entry's data only when it
  // is read. Stored and deflated entries; zip64 and encrypted entries are
  // refused.
  async function zipEntries(blob, bounds = limits) {
    const tailSize = Math.min(blob.size, 22 + 65535);
    const tail = await sliceBytes(blob, blob.size - tailSize, blob.size);
    const dv = new DataView(tail.buffer, tail.byteOffset, tail.byteLength);
    let eocd = -1;
    for (let i = tail.length - 22; i >= 0; --i) {
      if (dv.getUint32(i, true) === 0x06054b50 && i + 22 + dv.getUint16(i + 20, true) <= tail.length) { eocd = i; break; }
    }
    if (eocd < 0) throw new ZipError('not a zip: no end of central directory');
    const count = dv.getUint16(eocd + 10, true);
    const dirSize = dv.getUint32(eocd + 12, true);
    const dirOffset = dv.getUint32(eocd + 16, true);
    if (count === 0xffff || dirOffset === 0xffffffff) throw new ZipError('a zip64 archive, which is not read');
    if (dirOffset + dirSize > blob.size) throw new ZipError('damaged zip: the central directory lies past the end');
    if (count > bounds.entries) throw new ZipError(`${count} entries, more than the ${bounds.entries} read`);
    const dir = await sliceBytes(blob, dirOffset, dirOffset + dirSize);
    const d = new DataView(dir.buffer, dir.byteOffset, dir.byteLength);
    const entries = [];
    let at = 0;
    for (let k = 0; k < count; ++k) {
      if (at + 46 > dir.length || d.getUint32(at, true) !== 0x02014b50) throw new ZipError('damaged zip: central directory entry ' + k);
      const flags = d.getUint16(at + 8, true), method = d.getUint16(at + 10, true);
      const crc = d.getUint32(at + 16, true), packed = d.getUint32(at + 20, true), size = d.getUint32(at + 24, true);
      const nameLength = d.getUint16(at + 28, true), extra = d.getUint16(at + 30, true), comment = d.getUint16(at + 32, true);
      const local = d.getUint32(at + 42, true);
      if (at + 46 + nameLength > dir.length) throw new ZipError('damaged zip: central directory entry ' + k);
      const raw = dir.subarray(at + 46, at + 46 + Math.min(nameLength, bounds.zipNameBytes));
      // Names are UTF-8 when flag 11 says so, else the DOS code page, read
      // here as Latin-1 (its letters are what names use).
      const path = (flags & 0x800 ? new TextDecoder() : new TextDecoder('latin1')).decode(raw).replace(/\\/g, '/');
      at += 46 + nameLength + extra + comment;
      if (path.endsWith('/')) continue;
      entries.push({
        path, size,
        async read(cap = Infinity) {
          if (flags & 1) throw new ZipError('encrypted in the zip, which is not read');
          if (method !== 0 && method !== 8) throw new ZipError(`packed by method ${method}, which is not read`);
          if (size > cap) throw new ZipError(`${mib(size)}, more than the ${mib(cap)} read`);
          const head = await sliceBytes(blob, local, local + 30);
          if (head.length < 30 || new DataView(head.buffer).getUint32(0, true) !== 0x04034b50)
            throw new ZipError('damaged in the zip: no local header');
          const hv = new DataView(head.buffer);
          const start = local + 30 + hv.getUint16(26, true) + hv.getUint16(28, true);
          if (start + packed > blob.size) throw new ZipError('damaged in the zip: its data lies past the end');
          const data = blob.slice(start, start + packed);
          let bytes;
          if (method === 0) {
            if (packed !== size) throw new ZipError('damaged in the zip: stored sizes disagree');
            bytes = new Uint8Array(await data.arrayBuffer());
          } else {
            bytes = await inflate(data, size);
          }
          if (crc32(bytes) !== crc) throw new ZipError('damaged in the zip: its CRC-32 does not match');
          return bytes;
        },
      });
    }
    return entries;
  }

  // Inflates a raw deflate stream to exactly `size` bytes; more output than
  // that (a zip that lies about a size) stops the stream at once.
  async function inflate(blob, size) {
    const out = new Uint8Array(size);
    let filled = 0;
    const reader = blob.stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    try {
      for (;;) {
        let step;
        try {
          step = await reader.read();
        } catch (e) {
          throw new ZipError('damaged in the zip: ' + ((e && e.message) || 'its data does not inflate'));
        }
        if (step.done) break;
        if (filled + step.value.length > size) throw new ZipError('damaged in the zip: more data than its size says');
        out.set(step.value, filled);
        filled += step.value.length;
      }
    } finally {
      reader.cancel().catch(() => {});
    }
    if (filled !== size) throw new ZipError('damaged in the zip: less data than its size says');
    return out;
  }

  // ---- folders ----------------------------------------------------------------

  // Entries of a folder input's FileList (webkitRelativePath names them).
  function fileListEntries(files) {
    return Array.from(files, (f) => ({
      path: f.webkitRelativePath || f.name, size: f.size,
      read: async () => new Uint8Array(await f.arrayBuffer()),
    }));
  }

  function fileOf(entry) { return new Promise((resolve, reject) => entry.file(resolve, reject)); }
  function readAll(reader) {
    return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
  }

  // Entries of what was dropped (DataTransferItem.webkitGetAsEntry): folders
  // walked to `bounds.depth` and `bounds.entries` files; a dropped zip is
  // opened as its folder. `refused` collects what could not be walked.
  async function dropEntries(items, refused, bounds = limits) {
    const roots = [];
    for (const item of Array.from(items)) {
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry) roots.push(entry);
    }
    const out = [];
    let capped = false;
    async function walk(entry, depth) {
      if (out.length >= bounds.entries) { capped = true; return; }
      if (entry.isFile) {
        const path = entry.fullPath.replace(/^\//, '');
        if (roots.length === 1 && /\.zip$/i.test(path) && depth === 0) {
          const file = await fileOf(entry);
          try {
            out.push(...await zipEntries(file, bounds));
          } catch (e) {
            refused.push(`${path} was not read: ${e.message}`);
          }
          return;
        }
        const file = await fileOf(entry);
        out.push({ path, size: file.size, read: async () => new Uint8Array(await file.arrayBuffer()) });
        return;
      }
      if (depth >= bounds.depth) { refused.push(`${entry.fullPath.replace(/^\//, '')}: folders deeper than ${bounds.depth} are not read`); return; }
      const reader = entry.createReader();
      for (;;) {
        const batch = await readAll(reader);
        if (!batch.length) break;
        for (const e of batch) await walk(e, depth + 1);
        if (out.length >= bounds.entries) { capped = true; break; }
      }
    }
    for (const r of roots) await walk(r, 0);
    if (capped) refused.push(`more than ${bounds.entries} files: the rest were not read`);
    return out;
  }

  // Entries of a folder opened with write access (showDirectoryPicker), each
  // with its folder's handle, walked to the same bounds as a drop.
  async function handleEntries(dir, refused, bounds = limits) {
    const out = [];
    let capped = false;
    async function walk(handle, path, depth) {
      for await (const [name, child] of handle.entries()) {
        if (out.length >= bounds.entries) { capped = true; return; }
        const at = path ? `${path}/${name}` : name;
        if (child.kind === 'file') {
          const file = await child.getFile();
          out.push({ path: at, size: file.size, folder: handle, read: async () => new Uint8Array(await file.arrayBuffer()) });
        } else if (depth >= bounds.depth) {
          refused.push(`${at}: folders deeper than ${bounds.depth} are not read`);
        } else {
          await walk(child, at, depth + 1);
        }
      }
    }
    await walk(dir, dir.name, 1);
    if (capped) refused.push(`more than ${bounds.entries} files: the rest were not read`);
    return out;
  }

  // ---- the panel folder ---------------------------------------------------------

  // Picks the panel.cfg of the entries (the shallowest, one in a folder
  // named panel, then the first by name) and reads it with the bitmaps and module files in its folder,
  // within the bounds. Returns {folder, panel: {name, bytes} | null,
  // bitmaps: Map(lower-case name -> {name, bytes}), modules: Map(lower-case
  // stem -> {name, bytes}), refused: [line], others: [panel.cfg paths]};
  // the panel's `folder` is its folder's handle where it was opened with one.
  async function readPanelFolder(entries, refused = [], bounds = limits) {
    // Aircraft keep their panel in a folder named panel (panel.alt, panel.1
    // and the like are the other ones).
    const depth = (p) => p.split('/').length;
    const inPanel = (p) => (/(^|\/)panel\/[^/]*$/i.test(p) ? 0 : 1);
    const panels = entries.filter((e) => kindOf(e.path) === 'panel')
      .sort((a, b) => depth(a.path) - depth(b.path) || inPanel(a.path) - inPanel(b.path) ||
                      (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
    const result = { folder: '', panel: null, bitmaps: new Map(), modules: new Map(), refused, others: [] };
    if (!panels.length) {
      refused.push('no panel.cfg in what was opened');
      return result;
    }
    const chosen = panels[0];
    result.others = panels.slice(1).map((p) => p.path);
    const cut = chosen.path.lastIndexOf('/');
    result.folder = cut < 0 ? '' : chosen.path.slice(0, cut);
    const beside = entries.filter((e) => {
      const at = e.path.lastIndexOf('/');
      return (at < 0 ? '' : e.path.slice(0, at)) === result.folder && kindOf(e.path);
    });
    // The panel first, so it is never squeezed out by the total.
    beside.sort((a, b) => (kindOf(a.path) === 'panel' ? -1 : 0) - (kindOf(b.path) === 'panel' ? -1 : 0));
    let total = 0;
    for (const e of beside) {
      const kind = kindOf(e.path);
      const name = e.path.slice(e.path.lastIndexOf('/') + 1);
      const bound = boundOf(kind, bounds);
      if (e.size > bound) { refused.push(`${name} was not read: ${mib(e.size)}, more than the ${mib(bound)} read`); continue; }
      if (total + e.size > bounds.totalBytes) {
        refused.push(`${name} was not read: the folder's files pass ${mib(bounds.totalBytes)} in all`);
        continue;
      }
      let bytes;
      try {
        bytes = await e.read(bound);
      } catch (err) {
        refused.push(`${name} was not read: ${err.message}`);
        continue;
      }
      if (bytes.length > bound) { refused.push(`${name} was not read: more than the ${mib(bound)} read`); continue; }
      total += bytes.length;
      if (kind === 'panel') result.panel = { name, bytes, folder: e.folder || null };
      else if (kind === 'bitmap') result.bitmaps.set(name.toLowerCase(), { name, bytes });
      else result.modules.set(name.replace(/\.[^.]*$/, '').toLowerCase(), { name, bytes });
    }
    return result;
  }

  const api = { limits, kindOf, crc32, zipEntries, fileListEntries, dropEntries, handleEntries, readPanelFolder, ZipError };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.StudioFolder = api;
})(this);
