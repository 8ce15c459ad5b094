// Pictures as 0xRRGGBB pixels, row by row: the browser's screenshots (PNG)
// and the desktop's window captures (binary PPM), compared region by region.
'use strict';

const fs = require('fs');
const zlib = require('zlib');

class Picture {
  constructor(width, height, pixels) {
    this.width = width;
    this.height = height;
    this.pixels = pixels;
  }

  At(x, y) {
    return this.pixels[y * this.width + x];
  }

  // Calls visit(x, y) for every pixel of the rectangle [left, right) x [top, bottom).
  ForEachIn({left, top, right, bottom}, visit) {
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x) visit(x, y);
    }
  }

  // Whether some pixel of the rectangle has exactly this colour.
  ShowsColourIn(rectangle, colour) {
    let found = false;
    this.ForEachIn(rectangle, (x, y) => {
      found = found || this.At(x, y) === colour;
    });
    return found;
  }

  // The pixels of the rectangle that differ from other's, as "x,y: 0xaaaaaa != 0xbbbbbb".
  DifferencesIn(other, rectangle) {
    const differences = [];
    this.ForEachIn(rectangle, (x, y) => {
      if (this.At(x, y) !== other.At(x, y)) {
        differences.push(`${x},${y}: ${Hex(this.At(x, y))} != ${Hex(other.At(x, y))}`);
      }
    });
    return differences;
  }

  SameIn(other, rectangle) {
    return this.DifferencesIn(other, rectangle).length === 0;
  }

  // The rectangle's pixels as a picture of their own.
  Cropped({left, top, right, bottom}) {
    const pixels = new Uint32Array((right - left) * (bottom - top));
    this.ForEachIn({left, top, right, bottom}, (x, y) => {
      pixels[(y - top) * (right - left) + (x - left)] = this.At(x, y);
    });
    return new Picture(right - left, bottom - top, pixels);
  }

  // Whether every pixel of the rectangle has this colour.
  AllColourIn(rectangle, colour) {
    let all = true;
    this.ForEachIn(rectangle, (x, y) => {
      all = all && this.At(x, y) === colour;
    });
    return all;
  }

  // The first factor x factor block, in game pixels, whose pixels are not
  // all one colour, as "x,y"; null when every block is one colour.
  FirstMixedBlock(factor) {
    for (let y = 0; y < this.height / factor; ++y) {
      for (let x = 0; x < this.width / factor; ++x) {
        const colour = this.At(x * factor, y * factor);
        for (let i = 0; i < factor * factor; ++i) {
          if (this.At(x * factor + (i % factor), y * factor + Math.floor(i / factor)) !== colour) return `${x},${y}`;
        }
      }
    }
    return null;
  }

  // The picture at 1/factor of its size, one pixel per factor x factor block
  // (the block's top-left pixel).
  ShrunkBy(factor) {
    const width = this.width / factor;
    const height = this.height / factor;
    const pixels = new Uint32Array(width * height);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) pixels[y * width + x] = this.At(x * factor, y * factor);
    }
    return new Picture(width, height, pixels);
  }
}

function Hex(colour) {
  return '0x' + colour.toString(16).padStart(6, '0');
}

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// The chunks of a PNG: the header's fields and the joined image data.
function ReadPngChunks(bytes) {
  if (!bytes.subarray(0, 8).equals(PNG_SIGNATURE)) throw new Error('not a PNG');
  const header = {};
  const data = [];
  for (let at = 8; at + 8 <= bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      Object.assign(header, {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8]});
      Object.assign(header, {colourType: body[9], interlace: body[12]});
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  return {header, data: zlib.inflateSync(Buffer.concat(data))};
}

function Paeth(left, up, upLeft) {
  const estimate = left + up - upLeft;
  const toLeft = Math.abs(estimate - left);
  const toUp = Math.abs(estimate - up);
  const toUpLeft = Math.abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// The byte a row filter predicts from the unfiltered neighbours.
const PREDICTORS = [
  () => 0,
  (left) => left,
  (left, up) => up,
  (left, up) => (left + up) >> 1,
  Paeth,
];

// Undoes one row's filter in place; previous is the unfiltered row above (or zeros).
function Unfilter(filter, row, previous, stride) {
  const predict = PREDICTORS[filter];
  if (!predict) throw new Error(`PNG row filter ${filter}`);
  for (let i = 0; i < row.length; ++i) {
    const left = i >= stride ? row[i - stride] : 0;
    const upLeft = i >= stride ? previous[i - stride] : 0;
    row[i] = (row[i] + predict(left, previous[i], upLeft)) & 0xff;
  }
}

// Decodes the 8-bit RGB or RGBA, non-interlaced PNGs that Chromium writes.
function DecodePng(bytes) {
  const {header, data} = ReadPngChunks(bytes);
  const channels = {2: 3, 6: 4}[header.colourType];
  if (header.depth !== 8 || !channels || header.interlace) throw new Error('unexpected PNG format');
  const stride = header.width * channels;
  const pixels = new Uint32Array(header.width * header.height);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < header.height; ++y) {
    const start = y * (stride + 1);
    const row = Buffer.from(data.subarray(start + 1, start + 1 + stride));
    Unfilter(data[start], row, previous, channels);
    for (let x = 0; x < header.width; ++x) {
      const i = x * channels;
      pixels[y * header.width + x] = (row[i] << 16) | (row[i + 1] << 8) | row[i + 2];
    }
    previous = row;
  }
  return new Picture(header.width, header.height, pixels);
}

// A binary PPM ("P6", maximum 255), as the desktop capture writes it.
function ReadPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${file}: not a binary PPM`);
  const width = Number(header[1]);
  const height = Number(header[2]);
  const start = header[0].length;
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; ++i) {
    const at = start + 3 * i;
    pixels[i] = (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2];
  }
  return new Picture(width, height, pixels);
}

module.exports = {Picture, DecodePng, ReadPpm, Hex};
