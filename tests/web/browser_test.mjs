// Plays the browser build as a new player on a phone, by touch: the lobby, the battle, purchases, a
// merge and a fight, then closes the browser and opens the page again on the same profile, where
// the save must be as it was. Screenshots of every step go to build/web-test/.
//
// Usage: node tests/web/browser_test.mjs   (after scripts/web.sh; CHROMIUM may name the browser)
import fs from 'node:fs';
import path from 'node:path';
import {
  Console,
  Failure,
  drag,
  launch,
  newProfile,
  repoRoot,
  screenPoint,
  sleep,
  startServer,
  tap,
  within,
} from './browser.mjs';

const kShots = path.join(repoRoot, 'build/web-test');
const kWholeTest = 180000;
const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kSavePath = '/persist/merge-duel/database.txt';
// The game ignores a second tap near one that opened or closed a screen for 0.3 s.
const kBetweenTaps = 500;

// Canvas positions (1080 x 1920, origin at the centre, y up) from the scene builders.
const kPlayButton = { x: 0, y: -380 }; // lobby_scene.cpp
const kPlayButtonFace = { x: -190, y: -380 }; // orange, beside the label
const kMeleeButton = { x: -320, y: -728 }; // board_scene.cpp: the purchase row
const kRangedButton = { x: 320, y: -728 };
const kFightButton = { x: 0, y: -35 }; // battle_hud.cpp: the button row
const kSkipButton = { x: 0, y: 868 }; // tutorial_screen.cpp
const kSkipConfirm = { x: -190, y: -140 };

// board_scene.cpp: four columns, cells of 180 with gaps of 24, scaled by 0.85 around (0, -392).
function slotPoint(id) {
  const pitch = (180 + 24) * 0.85;
  const column = id % 4;
  const row = Math.floor(id / 4);
  return { x: (column - 1.5) * pitch, y: -392 + (1 - row) * pitch };
}

// The save's tutorial step once it is over (tutorial_manager.h), and its item types.
const kTutorialDone = 19;
const kMelee = 0;
const kRanged = 1;

const check = (ok, message) => {
  if (!ok) throw new Failure(message);
};

async function readSave(page) {
  const text = await page.evaluate((file) => {
    try {
      return FS.readFile(file, { encoding: 'utf8' });
    } catch {
      return null;
    }
  }, kSavePath);
  check(text !== null, `the page has no ${kSavePath}`);
  try {
    return JSON.parse(text);
  } catch (error) {
    throw new Failure(`${kSavePath} is not JSON: ${error.message}`);
  }
}

// What the browser's own storage (IndexedDB, where the data folder is copied out) holds of the save.
async function storedSave(page) {
  return page.evaluate(
    (file) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('/persist');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            resolve(null);
            return;
          }
          const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
          get.onerror = () => reject(get.error);
          get.onsuccess = () => {
            db.close();
            const contents = get.result?.contents;
            resolve(contents ? new TextDecoder().decode(contents) : null);
          };
        };
      }),
    kSavePath,
  );
}

const items = (save) => save.SkillSlotData.slotDatas.filter((slot) => slot.state);
const itemsOf = (save, type, level) =>
  items(save).filter((slot) => slot.skillType === type && slot.levelSkill === level);
const describeBoard = (save) =>
  JSON.stringify(items(save).map((s) => ({ slot: s.SlotId, type: s.skillType, level: s.levelSkill })));

// The colours of a screenshot at canvas points, decoded by the page itself.
async function coloursAt(page, png, points) {
  const viewport = page.viewport();
  const spots = points.map((p) => screenPoint(viewport, p.x, p.y));
  return page.evaluate(
    async (base64, spots, scale) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const picture = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(picture.width, picture.height);
      const context = canvas.getContext('2d', { willReadFrequently: true });
      context.drawImage(picture, 0, 0);
      return spots.map((s) => {
        const x = Math.min(picture.width - 1, Math.round(s.x * scale));
        const y = Math.min(picture.height - 1, Math.round(s.y * scale));
        return [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
      });
    },
    Buffer.from(png).toString('base64'),
    spots,
    viewport.deviceScaleFactor ?? 1,
  );
}

const isOrange = ([r, g, b]) => r > 180 && r > g + 40 && g > b;

// A grid over the canvas: a drawn lobby has many colours, a blank canvas one or two.
async function distinctColours(page, png) {
  const grid = [];
  for (let i = 0; i < 8; ++i)
    for (let j = 0; j < 14; ++j) grid.push({ x: -470 + (i * 940) / 7, y: -900 + (j * 1800) / 13 });
  const colours = await coloursAt(page, png, grid);
  return new Set(colours.map((c) => c.map((v) => v >> 4).join(','))).size;
}

class Session {
  constructor(browser, page, log) {
    this.browser = browser;
    this.page = page;
    this.log = log;
    this.shotCount = 0;
  }

  static async open(profile, url) {
    const browser = await launch(profile);
    const page = await browser.newPage();
    await page.setViewport(kPhone);
    const session = new Session(browser, page, new Console(page));
    await within(30000, `loading ${url}`, page.goto(url, { waitUntil: 'load' }));
    return session;
  }

  async shot(name) {
    const file = path.join(kShots, `${name}.png`);
    const png = await this.page.screenshot({ path: file });
    console.log(`  screenshot ${path.relative(repoRoot, file)}`);
    return png;
  }

  // Taps, then waits for the save write that follows and returns the save.
  async tapAndSave(at, what) {
    const from = this.log.lines.length;
    await tap(this.page, at);
    await this.waitForSave(from, `${what} at canvas (${at.x}, ${at.y})`);
    return readSave(this.page);
  }

  async waitForSave(from, what) {
    try {
      await this.log.waitFor(kSavePath, 10000, from);
    } catch {
      throw new Failure(`${what}: no save was written within 10 s`);
    }
  }

  // The game copies the data folder out to IndexedDB shortly after each save.
  async waitUntilStored() {
    const deadline = Date.now() + 10000;
    for (;;) {
      const [stored, current] = await Promise.all([
        storedSave(this.page),
        this.page.evaluate((file) => FS.readFile(file, { encoding: 'utf8' }), kSavePath),
      ]);
      if (stored === current) return;
      check(Date.now() < deadline, 'the save never reached the browser storage (IndexedDB) within 10 s');
      await sleep(200);
    }
  }

  checkNoPageErrors(when) {
    check(this.log.errors.length === 0, `errors in the page ${when}:\n  ${this.log.errors.join('\n  ')}`);
  }

  async close() {
    await this.browser.close();
  }
}

let stepsPassed = 0;

async function step(name, body) {
  const started = Date.now();
  console.log(`web test: ${name}`);
  await body();
  ++stepsPassed;
  console.log(`  ok (${((Date.now() - started) / 1000).toFixed(1)} s)`);
}

async function playAsNewPlayer(profile, url) {
  const game = await Session.open(profile, url);
  const { page, log } = game;
  let save;

  await step('the lobby appears', async () => {
    const ready = await log.waitFor('InitDataGame', 30000);
    check(
      !log.lines.slice(0, ready).includes('Read database success'),
      'a fresh profile already held a save',
    );
    const deadline = Date.now() + 10000;
    for (;;) {
      const png = await page.screenshot();
      const [face] = await coloursAt(page, png, [kPlayButtonFace]);
      if (isOrange(face)) break;
      check(Date.now() < deadline, `no play button at ${JSON.stringify(kPlayButton)} (colour ${face})`);
      await sleep(250);
    }
    const png = await game.shot('01-lobby');
    const colours = await distinctColours(page, png);
    check(colours >= 8, `the lobby looks blank (${colours} colours in a grid of 112 points)`);
  });

  await step('a tap on the play button opens the battle', async () => {
    await tap(page, kPlayButton);
    await log.waitFor('LEVEL_1_START', 20000);
    // The board's buttons wake a second after the battle starts, and the tutorial points at the
    // melee purchase.
    await log.waitFor('STEP_1_TT', 10000);
    save = await readSave(page);
    check(items(save).length === 0, `a new player's board is not empty: ${describeBoard(save)}`);
    await sleep(300);
    await game.shot('02-battle');
  });

  const buy = async (button, type, shot) => {
    const before = save;
    const player = before.PlayerInfoData;
    const price = type === kMelee ? player.RequestMeleeCoin : player.RequestRangedCoin;
    save = await game.tapAndSave(button, `a tap on the ${type === kMelee ? 'melee' : 'ranged'} purchase`);
    const coins = save.PlayerInfoData.Coin;
    check(
      coins === before.PlayerInfoData.Coin - price,
      `coins after buying for ${price}: ${coins}, not ${before.PlayerInfoData.Coin - price}`,
    );
    check(
      itemsOf(save, type, 0).length === itemsOf(before, type, 0).length + 1 &&
        items(save).length === items(before).length + 1,
      `the purchase did not add one item of level 0: board ${describeBoard(save)}`,
    );
    await sleep(kBetweenTaps); // the new item grows into its slot
    await game.shot(shot);
  };

  await step('a touch purchase: melee (the tutorial points at it)', () =>
    buy(kMeleeButton, kMelee, '03-bought-melee'),
  );
  await step('a touch purchase: ranged (the tutorial points at it)', () =>
    buy(kRangedButton, kRanged, '04-bought-ranged'),
  );

  await step('the tutorial is skipped with its own button', async () => {
    await sleep(kBetweenTaps);
    await tap(page, kSkipButton);
    await sleep(kBetweenTaps);
    await game.shot('05-skip-dialog');
    save = await game.tapAndSave(kSkipConfirm, 'confirming the skip');
    const tutorial = save.TutorialData.step;
    check(tutorial === kTutorialDone, `the tutorial step is ${tutorial} after skipping`);
  });

  await step('a second melee purchase', async () => {
    await sleep(kBetweenTaps);
    await buy(kMeleeButton, kMelee, '06-two-melee');
  });

  await step('a touch drag merges two melee items of level 0 into one of level 1', async () => {
    const [target, dragged] = itemsOf(save, kMelee, 0);
    const ranged = itemsOf(save, kRanged, 0);
    const from = log.lines.length;
    await drag(page, slotPoint(dragged.SlotId), slotPoint(target.SlotId));
    await game.waitForSave(from, `the drag from slot ${dragged.SlotId} to slot ${target.SlotId}`);
    save = await readSave(page);
    const merged = itemsOf(save, kMelee, 1);
    check(
      itemsOf(save, kMelee, 0).length === 0 && merged.length === 1 && merged[0].SlotId === target.SlotId,
      `after the drag the board is ${describeBoard(save)}, ` +
        `not one melee item of level 1 in slot ${target.SlotId}`,
    );
    check(
      JSON.stringify(itemsOf(save, kRanged, 0)) === JSON.stringify(ranged),
      `the drag moved the ranged item: ${describeBoard(save)}`,
    );
    await sleep(kBetweenTaps);
    await game.shot('07-merged');
  });

  await step('a tap on the fight button starts a fight, played by tapping the items', async () => {
    await sleep(kBetweenTaps);
    const from = log.lines.length;
    await tap(page, kFightButton);
    const started = Date.now();
    // A fight lasts some 20 s of game time; the game steps 1/60 s a frame, so on a slow machine it
    // takes longer.
    const outcome = log.waitFor(/^LEVEL_1_(WIN|LOSE)$/, 120000, from);
    let over = false;
    outcome.then(
      () => (over = true),
      () => (over = true),
    );
    let shot = false;
    // An item attacks when tapped once it has refilled.
    while (!over) {
      for (const item of items(save)) {
        if (over) break;
        await tap(page, slotPoint(item.SlotId));
        await sleep(300);
      }
      if (!shot && Date.now() - started > 5000) {
        shot = true;
        await game.shot('08-fight');
      }
    }
    const end = await outcome;
    if (!shot) await game.shot('08-fight');
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    console.log(`  the fight ended: ${log.lines[end]}, ${seconds} s after the tap`);
    await sleep(1500);
    await game.shot('09-fight-over');
  });

  await game.waitUntilStored();
  const final = await readSave(page);
  game.checkNoPageErrors('in the first session');
  await game.close();
  return final;
}

async function reopen(profile, url, final) {
  await step('after a restart on the same profile the save is as it was', async () => {
    const game = await Session.open(profile, url);
    const { log, page } = game;
    const ready = await log.waitFor('InitDataGame', 30000);
    check(
      log.lines.slice(0, ready).includes('Read database success'),
      'the restarted game found no save (no "Read database success" before "InitDataGame")',
    );
    const save = await readSave(page);
    check(
      save.PlayerInfoData.Coin === final.PlayerInfoData.Coin,
      `coins after the restart: ${save.PlayerInfoData.Coin}, before it: ${final.PlayerInfoData.Coin}`,
    );
    check(
      describeBoard(save) === describeBoard(final),
      `the board after the restart: ${describeBoard(save)}, before it: ${describeBoard(final)}`,
    );
    check(
      save.PlayerInfoData.Level === final.PlayerInfoData.Level &&
        save.TutorialData.step === final.TutorialData.step,
      'the level or the tutorial step changed across the restart',
    );
    const player = save.PlayerInfoData;
    console.log(`  found: level ${player.Level}, ${player.Coin} coins, board ${describeBoard(save)}`);
    await sleep(1000);
    await game.shot('10-restarted');
    game.checkNoPageErrors('after the restart');
    await game.close();
  });
}

async function main() {
  fs.rmSync(kShots, { recursive: true, force: true });
  fs.mkdirSync(kShots, { recursive: true });
  const profile = newProfile();
  const server = await startServer();
  const started = Date.now();
  const cap = setTimeout(() => {
    console.error(`web test: FAILED: the test took longer than ${kWholeTest / 1000} s`);
    console.log(`browser: ${stepsPassed} passed, 1 failed`);
    process.exit(1); // puppeteer ends the browsers it started as the process exits
  }, kWholeTest);
  try {
    const final = await playAsNewPlayer(profile, server.url);
    await reopen(profile, server.url, final);
    console.log(`web test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    console.log(`browser: ${stepsPassed} passed, 0 failed`);
  } finally {
    clearTimeout(cap);
    server.stop();
  }
}

main().catch((error) => {
  console.error(`web test: FAILED: ${error instanceof Failure ? error.message : error.stack}`);
  console.log(`browser: ${stepsPassed} passed, 1 failed`);
  process.exit(1);
});
