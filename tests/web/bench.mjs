// Measures the browser build in headless Chromium and prints one table: each figure, its budget and
// whether it is met. A measurement, not a test: it exits 0 whatever the figures are.
//
// Usage: node tests/web/bench.mjs [--long]   (after scripts/web.sh)
//   session A, 540 x 960, autoplay for 2 minutes (10 with --long): frames per second in fights, the
//     first lobby frame, the heap;
//   session B, the same at a 4x CPU throttle for two fights: main-thread work per fight frame;
//   the site's files gzipped.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { Console, Failure, launch, newProfile, site, sleep, startServer, within } from './browser.mjs';

const kViewport = { width: 540, height: 960 };
const kSeed = 3;
const kSessionSeconds = process.argv.includes('--long') ? 600 : 120;
const kThrottle = 4;
const kThrottledFights = 2;
const kThrottledSecondsAtMost = 240;
const kHeapEverySeconds = 2;
const MiB = 1024 * 1024;

const kBudgets = {
  fps: 57, // a 60 Hz display, less 5%
  medianWorkMs: 4,
  downloadBytes: 2 * MiB,
  lobbySeconds: 2,
  heapBytes: 96 * MiB,
};

// Runs in the page before the game: times every animation-frame callback (the game's frames), keeps
// the console's lines with their times, and notes the end of the first frame that shows the lobby's
// background (the frame before it is one plain colour, the clear colour of an empty scene).
function probe() {
  const bench = { frames: [], lines: [], lobbyAt: null };
  window.mdBench = bench;
  const small = document.createElement('canvas');
  small.width = 9;
  small.height = 16;
  let context = null;
  // Drawn over: no one colour covers a quarter of a 9 x 16 grid of the canvas.
  const backgroundDrawn = () => {
    const canvas = document.getElementById('canvas');
    if (!canvas || canvas.width < 2) return false;
    context ??= small.getContext('2d', { willReadFrequently: true });
    context.clearRect(0, 0, small.width, small.height);
    context.drawImage(canvas, 0, 0, small.width, small.height);
    const data = context.getImageData(0, 0, small.width, small.height).data;
    const counts = new Map();
    let most = 0;
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] >> 3) * 1024 + (data[i + 1] >> 3) * 32 + (data[i + 2] >> 3);
      const count = (counts.get(key) ?? 0) + 1;
      counts.set(key, count);
      most = Math.max(most, count);
    }
    return most * 4 < data.length / 4;
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((time) => {
      const start = performance.now();
      callback(time);
      const end = performance.now();
      bench.frames.push(start, end - start);
      // Read in the same task as the drawing, before the browser presents and clears it.
      if (bench.lobbyAt === null && backgroundDrawn()) bench.lobbyAt = end;
    });
  for (const kind of ['log', 'warn', 'error']) {
    const original = console[kind];
    console[kind] = function (...args) {
      bench.lines.push([performance.now(), String(args[0])]);
      return original.apply(this, args);
    };
  }
}

// The frames of each fight. The game logs LEVEL_n_WIN or LEVEL_n_LOSE in the frame that ends a fight,
// and autoplay later says how many game seconds it lasted. Game time follows the wall clock (a slow
// frame runs the steps it owes), so the fight is the frames that began that long before the ending
// one. (Counting 60 frames a game second would reach back into the board whenever frames are slow.)
const kStepsPerSecond = 60;

function fightFrames(bench) {
  const starts = [];
  for (let i = 0; i < bench.frames.length; i += 2) starts.push(bench.frames[i]);
  const fights = [];
  let end = null;
  for (const [time, text] of bench.lines) {
    if (/^LEVEL_\d+_(WIN|LOSE)$/.test(text)) end = time;
    const said = /^autoplay: fight \d+ level \d+ (WIN|LOSE) in ([\d.]+) s/.exec(text);
    if (!said || end === null) continue;
    const last = starts.findLastIndex((start) => start <= end);
    const from = end - Number(said[2]) * 1000;
    const first = starts.findIndex((start) => start >= from);
    if (first >= 0 && last >= first) fights.push({ first, last, seconds: (end - starts[first]) / 1000 });
    end = null;
  }
  const durations = fights.flatMap(({ first, last }) =>
    Array.from({ length: last - first + 1 }, (_, k) => bench.frames[2 * (first + k) + 1]),
  );
  const seconds = fights.reduce((sum, fight) => sum + fight.seconds, 0);
  return { fights: fights.length, durations, seconds };
}

function quantile(sorted, q) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

const endedFights = (log) => log.lines.filter((line) => /^autoplay: fight \d+ /.test(line)).length;

// Autoplay for `seconds`, or until `fights` fights have ended (at most `seconds` then).
async function session(url, { seconds, fights, throttle, sampleHeap }) {
  const browser = await launch(newProfile());
  try {
    const page = await browser.newPage();
    await page.setViewport(kViewport);
    await page.evaluateOnNewDocument(probe);
    const log = new Console(page);
    const args = encodeURIComponent(`--autoplay --seed ${kSeed}`);
    await within(30000, 'loading the page', page.goto(`${url}?args=${args}`, { waitUntil: 'load' }));
    await log.waitFor('InitDataGame', 30000);
    if (throttle) {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    }
    const heap = [];
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until && !(fights && endedFights(log) >= fights)) {
      if (sampleHeap)
        heap.push(await page.evaluate(() => [Module._md_heap_in_use(), Module._md_heap_break()]));
      await sleep(kHeapEverySeconds * 1000);
    }
    if (log.errors.length) throw new Failure(`page errors:\n  ${log.errors.join('\n  ')}`);
    const bench = await page.evaluate(() => window.mdBench);
    return { bench, heap };
  } finally {
    await browser.close();
  }
}

function downloadBytes() {
  const files = fs.readdirSync(site).filter((name) => fs.statSync(path.join(site, name)).isFile());
  const gzip = (name) => zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length;
  const gzipped = files.map(gzip);
  return { files: files.length, bytes: gzipped.reduce((a, b) => a + b, 0) };
}

function printTable(rows) {
  const widths = [0, 1, 2].map((c) => Math.max(...rows.map((r) => r[c].length)));
  for (const row of rows) console.log(row.map((cell, c) => cell.padEnd(widths[c] ?? 0)).join('  '));
}

const verdict = (value, met) => (Number.isFinite(value) ? (met ? 'met' : 'MISSED') : 'not measured');
const mib = (bytes) => `${(bytes / MiB).toFixed(2)} MiB`;

async function main() {
  const server = await startServer();
  try {
    const size = `${kViewport.width} x ${kViewport.height}`;
    console.log(`web bench: session A, ${size}, autoplay seed ${kSeed}, ${kSessionSeconds} s`);
    const a = await session(server.url, { seconds: kSessionSeconds, sampleHeap: true });
    console.log(`web bench: session B, the same at a ${kThrottle}x CPU throttle, ${kThrottledFights} fights`);
    const b = await session(server.url, {
      seconds: kThrottledSecondsAtMost,
      fights: kThrottledFights,
      throttle: kThrottle,
    });

    const fights = fightFrames(a.bench);
    const fps = fights.seconds > 0 ? fights.durations.length / fights.seconds : NaN;
    const throttled = fightFrames(b.bench);
    const work = [...throttled.durations].sort((x, y) => x - y);
    const median = quantile(work, 0.5);
    const p99 = quantile(work, 0.99);
    const download = downloadBytes();
    const lobby = a.bench.lobbyAt === null ? NaN : a.bench.lobbyAt / 1000;
    const ready = a.bench.lines.find(([, text]) => text === 'InitDataGame')?.[0] / 1000;
    const heapPeak = a.heap.length ? Math.max(...a.heap.map(([inUse]) => inUse)) : NaN;
    const breakPeak = a.heap.length ? Math.max(...a.heap.map(([, top]) => top)) : NaN;
    const unthrottled = [...fights.durations].sort((x, y) => x - y);

    console.log('');
    printTable([
      ['figure', 'value', 'budget', ''],
      [
        `frames per second in fights (${fights.fights} fights, ${fights.seconds.toFixed(0)} s)`,
        fps.toFixed(1),
        `>= ${kBudgets.fps}`,
        verdict(fps, fps >= kBudgets.fps),
      ],
      [
        `main-thread work per fight frame, ${kThrottle}x throttle ` +
          `(${throttled.fights} fights, ${work.length} frames)`,
        `median ${median.toFixed(2)} ms, p99 ${p99.toFixed(2)} ms`,
        `median <= ${kBudgets.medianWorkMs} ms`,
        verdict(median, median <= kBudgets.medianWorkMs),
      ],
      [
        `download: the site's ${download.files} files, gzip -9`,
        `${mib(download.bytes)} (${download.bytes} B)`,
        `<= ${mib(kBudgets.downloadBytes)}`,
        verdict(download.bytes, download.bytes <= kBudgets.downloadBytes),
      ],
      [
        'first lobby frame (its background drawn), from navigation start',
        `${lobby.toFixed(2)} s`,
        `<= ${kBudgets.lobbySeconds} s`,
        verdict(lobby, lobby <= kBudgets.lobbySeconds),
      ],
      [
        `heap in use (malloc), peak of ${a.heap.length} samples`,
        mib(heapPeak),
        `<= ${mib(kBudgets.heapBytes)}`,
        verdict(heapPeak, heapPeak <= kBudgets.heapBytes),
      ],
    ]);
    console.log('');
    const ms = (q) => `${quantile(unthrottled, q).toFixed(2)} ms`;
    console.log(`also: main-thread work per fight frame, no throttle: median ${ms(0.5)}, p99 ${ms(0.99)}`);
    // A frame that comes late runs the game steps it owes: more than one a frame makes each frame dearer.
    const steps = (t) => (t.durations.length ? (t.seconds * kStepsPerSecond) / t.durations.length : NaN);
    console.log(
      `also: game steps per fight frame: ${steps(fights).toFixed(2)}, ` +
        `${steps(throttled).toFixed(2)} at the ${kThrottle}x throttle`,
    );
    console.log(`also: the memory up to the heap's break (static data, stack, malloc's): ${mib(breakPeak)}`);
    console.log(`also: the play button came (InitDataGame) ${ready.toFixed(2)} s after navigation start`);
  } finally {
    server.stop();
  }
}

main().catch((error) => {
  console.error(`web bench: could not measure: ${error instanceof Failure ? error.message : error.stack}`);
  process.exit(1);
});
