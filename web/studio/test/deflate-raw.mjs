// The browsers the page supports inflate raw deflate streams
// (DecompressionStream('deflate-raw')); Node.js 18, Debian 12's, has the
// stream but not that format. There the folder tests get it from zlib: the
// whole input inflated at its end, an error for a damaged stream.
import zlib from 'node:zlib';

const Native = globalThis.DecompressionStream;
let hasRaw = true;
try {
  new Native('deflate-raw');
} catch {
  hasRaw = false;
}
if (!hasRaw) {
  globalThis.DecompressionStream = class extends TransformStream {
    constructor(format) {
      if (format !== 'deflate-raw') return new Native(format);
      const chunks = [];
      super({
        transform(chunk) { chunks.push(Buffer.from(chunk)); },
        flush(controller) { controller.enqueue(new Uint8Array(zlib.inflateRawSync(Buffer.concat(chunks)))); },
      });
    }
  };
}
