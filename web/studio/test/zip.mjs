// Writes zip archives for the studio's tests: stored or deflated entries,
// with sizes and CRC-32s that can be set wrong on purpose.
import { deflateRawSync } from 'node:zlib';
import folder from '../folder.js';

// entries: [{path, bytes, deflate = true, size, crc, packedBytes}]; `size`
// and `crc` replace what the directory says, `packedBytes` the data.
export function makeZip(entries) {
  const locals = [], central = [];
  let offset = 0;
  for (const e of entries) {
    const name = Buffer.from(e.path, 'utf8');
    const bytes = Buffer.from(e.bytes);
    const deflate = e.deflate !== false;
    const packed = e.packedBytes ? Buffer.from(e.packedBytes) : deflate ? deflateRawSync(bytes) : bytes;
    const crc = e.crc ?? folder.crc32(bytes);
    const size = e.size ?? bytes.length;
    // The fields the local header and the directory entry share, from
    // "version needed" to the name's length.
    const shared = (buffer, at) => {
      buffer.writeUInt16LE(20, at);
      buffer.writeUInt16LE(0x800, at + 2);
      buffer.writeUInt16LE(deflate ? 8 : 0, at + 4);
      buffer.writeUInt32LE(crc, at + 10);
      buffer.writeUInt32LE(packed.length, at + 14);
      buffer.writeUInt32LE(size, at + 18);
      buffer.writeUInt16LE(name.length, at + 22);
    };
    const head = Buffer.alloc(30);
    head.writeUInt32LE(0x04034b50, 0);
    shared(head, 4);
    const dir = Buffer.alloc(46);
    dir.writeUInt32LE(0x02014b50, 0);
    dir.writeUInt16LE(20, 4);
    shared(dir, 6);
    dir.writeUInt32LE(offset, 42);
    locals.push(head, name, packed);
    central.push(dir, name);
    offset += 30 + name.length + packed.length;
  }
  const dirBytes = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(dirBytes.length, 12);
  end.writeUInt32LE(offset, 16);
  return new Uint8Array(Buffer.concat([...locals, dirBytes, end]));
}
