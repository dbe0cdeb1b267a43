// What the browser test and the browser bench share: the local server, Chromium, the game's console,
// and touches at canvas positions.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = path.join(repoRoot, 'build/web');

// The game letterboxes this canvas (origin at the centre, y up) into the viewport.
const kCanvasWidth = 1080;
const kCanvasHeight = 1920;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Failure extends Error {}

// `promise`, or a Failure naming `what` once `ms` have passed.
export async function within(ms, what, promise) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Failure(`${what}: nothing after ${ms / 1000} s`)), ms);
  });
  try {
    return await Promise.race([promise, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// scripts/web_serve.py on a free port; resolves once it listens.
export async function startServer() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Failure(`nothing built in ${site}`);
  const port = await freePort();
  const server = spawn('python3', [path.join(repoRoot, 'scripts/web_serve.py'), site, String(port)], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const listening = new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      if (String(chunk).includes('serving')) resolve();
    });
    server.on('exit', (code) => reject(new Failure(`the server stopped at once (exit ${code})`)));
  });
  // However this process ends, the server ends with it.
  const stop = () => server.kill();
  process.on('exit', stop);
  await within(10000, 'starting scripts/web_serve.py', listening);
  return { url: `http://127.0.0.1:${port}/`, stop };
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Failure('no chromium on PATH (set CHROMIUM to its path)');
}

// A fresh browser profile, removed as this process ends (after a failure the browser may still be
// writing into it: what cannot go stays in the temporary folder).
export function newProfile() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'merge-duel-chromium-'));
  process.on('exit', () => {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 2 });
    } catch {
      // left behind
    }
  });
  return profile;
}

export async function launch(profile) {
  const args = [
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
    '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader',
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, userDataDir: profile, args });
}

// The page's console lines (the game's log goes there) and its errors, kept in order: uncaught ones,
// and what the page itself reports with console.error (the browser storage failing, a file missing).
// The game's own log, errors included, comes as console.log and console.warn.
export class Console {
  constructor(page, echo = false) {
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (message) => {
      if (message.type() === 'error') this.errors.push(`console.error: ${message.text()}`);
      this.add(message.text(), echo);
    });
    page.on('pageerror', (error) => this.errors.push(`uncaught: ${error?.message ?? error}`));
  }

  add(text, echo) {
    if (echo) console.log(`  | ${text}`);
    this.lines.push(text);
    for (const waiter of [...this.waiters]) waiter();
  }

  // The index of the first line from `from` on that matches `pattern` (a RegExp or an exact line),
  // waiting up to `ms` for it.
  async waitFor(pattern, ms, from = 0) {
    const matches = (line) => (pattern instanceof RegExp ? pattern.test(line) : line === pattern);
    const find = () => {
      for (let i = from; i < this.lines.length; ++i) if (matches(this.lines[i])) return i;
      return -1;
    };
    let waiter;
    const found = new Promise((resolve) => {
      waiter = () => {
        const i = find();
        if (i >= 0) resolve(i);
      };
      this.waiters.push(waiter);
      waiter();
    });
    try {
      return await within(ms, `waiting for the console line ${pattern}`, found);
    } finally {
      this.waiters.splice(this.waiters.indexOf(waiter), 1);
    }
  }
}

// Where a canvas point (units of the 1080 x 1920 canvas, origin at the centre, y up) is on screen.
export function screenPoint(viewport, x, y) {
  const scale = Math.min(viewport.width / kCanvasWidth, viewport.height / kCanvasHeight);
  return { x: viewport.width / 2 + x * scale, y: viewport.height / 2 - y * scale };
}

export async function tap(page, at) {
  const point = screenPoint(page.viewport(), at.x, at.y);
  await page.touchscreen.tap(point.x, point.y);
}

// A finger put down at `from`, moved in `steps` to `to` and lifted there.
export async function drag(page, from, to, steps = 12) {
  const a = screenPoint(page.viewport(), from.x, from.y);
  const b = screenPoint(page.viewport(), to.x, to.y);
  await page.touchscreen.touchStart(a.x, a.y);
  for (let i = 1; i <= steps; ++i) {
    await sleep(30);
    await page.touchscreen.touchMove(a.x + ((b.x - a.x) * i) / steps, a.y + ((b.y - a.y) * i) / steps);
  }
  await sleep(60);
  await page.touchscreen.touchEnd();
}
