// The browser build in a real browser: Debian's Chromium, headless, driven by playwright-core.
// The page is served on 127.0.0.1 by scripts/web/serve.mjs, which hands /profile/ on to a
// kolbaro-server of its own; every wait is on the game's own signals (window.kolbaro), never on
// a fixed time. Run by scripts/web/test, which sets:
//   KOLBARO_WEB_SITE  the built site (build-web/site)    KOLBARO_BIN  the desktop build's bin/
//   CHROMIUM          the browser (default: chromium on the PATH)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchChromium, startProgram} from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = process.env.KOLBARO_WEB_SITE || path.join(root, 'build-web/site');
const bin = process.env.KOLBARO_BIN || path.join(root, 'build/bin');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kolbaro-web-'));
const children = [];
let browser;
let origin;

before(async () => {
  const [, profile] = await startProgram(
      path.join(bin, 'kolbaro-server'),
      ['--port', '0', '--database', path.join(work, 'scores.db'), '--no-access-log'],
      /listening on (http:\/\/127\.0\.0\.1:\d+\/)/, children);
  const [address] = await startProgram(
      'node', [path.join(root, 'scripts/web/serve.mjs'), site, '0', '--extra', work, '--proxy', profile],
      /http:\/\/127\.0\.0\.1:\d+\//, children);
  origin = address;
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  for (const child of children) child.kill();
  fs.rmSync(work, {recursive: true, force: true});
});

// A phone-shaped page with touch; console errors and page errors are collected.
async function openPage(context, query) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.goto(origin + 'index.html?server=' + encodeURIComponent(origin + 'profile/') + '&' + query);
  return page;
}

function phone() {
  return browser.newContext({viewport: {width: 405, height: 720}, hasTouch: true,
                             isMobile: true, deviceScaleFactor: 2});
}

async function waitForScreen(page, screen, timeout = 60000) {
  await page.waitForFunction((name) => window.kolbaro.screen === name || window.kolbaro.failed,
                             screen, {timeout});
  assert.equal(await page.evaluate(() => window.kolbaro.failed), null);
}

// Taps a named button by touch until the screen it leads to is shown: a tap during a fade may
// be taken by nothing, so it is tried again when the screen has not changed. A screen that came
// after the short wait (a slow machine) ends it too, though the button is gone by then.
async function tapThrough(page, button, next) {
  for (let attempt = 0; attempt < 10; ++attempt) {
    const point = await page.waitForFunction(
        ([name, screen]) => window.kolbaro.screen === screen ? {shown: true} :
                                                                window.kolbaro.nodePoint(name),
        [button, next], {timeout: 30000});
    const {x, y, shown} = await point.jsonValue();
    if (shown) return;
    await page.touchscreen.tap(x, y);
    try {
      await waitForScreen(page, next, 3000);
      return;
    } catch (error) {
      if (!String(error).includes('Timeout')) throw error;
    }
  }
  assert.fail(`tapping ${button} never led to ${next}`);
}

// Plays the game on the stage to its end: the bot chooses each aim, the shot is fired by a
// finger on the screen; each tap is followed until the board takes it (shooting) and is ready
// again. Returns the shots fired.
async function playByTouch(page) {
  let shots = 0;
  for (let turn = 0; turn < 400; ++turn) {
    const shotHandle = await page.waitForFunction(() => {
      const shot = window.kolbaro.botShot();
      return shot.state === 'wait' ? null : shot;
    }, null, {timeout: 60000});
    const shot = await shotHandle.jsonValue();
    if (shot.state === 'over') return shots;
    if (shot.state === 'tutorial') {
      const box = await page.locator('#canvas').boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await page.waitForFunction(() => window.kolbaro.botShot().state !== 'tutorial');
      continue;
    }
    if (shot.preview) await page.touchscreen.tap(shot.preview.x, shot.preview.y);
    await page.touchscreen.tap(shot.tap.x, shot.tap.y);
    // Taken: the board is no longer ready (flying) or the game is over.
    await page.waitForFunction(() => window.kolbaro.botShot().state !== 'shot', null,
                               {timeout: 30000});
    ++shots;
  }
  assert.fail('the game did not end in 400 shots');
}

// No test may hang: each has a limit far above its run on a busy machine.
const limit = {timeout: 300000};

test('a player taps from the title menu into level 1, wins it by touch, and keeps it when the tab dies',
     limit, async () => {
  const context = await phone();
  const page = await openPage(context, 'seed=5');
  await waitForScreen(page, 'MainScene');
  // The canvas keeps the game's shape in the portrait page: 9:16, as wide as the page.
  const box = await page.locator('#canvas').boundingBox();
  assert.ok(Math.abs(box.width / box.height - 9 / 16) < 0.01, `canvas ${box.width}x${box.height}`);
  const before = await (await page.waitForFunction(() => window.kolbaro.status())).jsonValue();
  assert.equal(before.stars[0], 0);

  await tapThrough(page, 'startbtn', 'LevelScene');
  await tapThrough(page, 'pot1', 'LevelInfoScene');
  await tapThrough(page, 'playbtn', 'BubbleMain');
  const shots = await playByTouch(page);
  assert.ok(shots > 0);
  // The win is committed, and written to IndexedDB before the game goes on.
  const won = await (await page.waitForFunction(() => {
    const status = window.kolbaro.status();
    return status && status.stars[0] > 0 ? status : null;
  }, null, {timeout: 30000})).jsonValue();
  assert.ok(won.coins > before.coins, `coins ${before.coins} -> ${won.coins}`);
  assert.ok(won.persisted > 0);

  assert.deepEqual(page.errors, []);

  // The tab dies at once (its renderer crashed: no unload, no last write); a new tab of the same
  // browser profile finds what the game had shown as done.
  const cdp = await context.newCDPSession(page);
  const crashed = new Promise((resolve) => page.once('crash', resolve));
  cdp.send('Page.crash').catch(() => {});  // never answered: the page is gone
  await crashed;
  const again = await openPage(context, 'seed=6');
  await again.waitForFunction(() => window.kolbaro.firstFrame !== null, null, {timeout: 60000});
  const kept = await (await again.waitForFunction(() => window.kolbaro.status(), null,
                                                  {timeout: 30000})).jsonValue();
  assert.equal(kept.coins, won.coins);
  assert.equal(kept.stars[0], won.stars[0]);
  assert.deepEqual(again.errors, []);
  await context.close();
});

test('the back key (Escape, the browser\'s back) pauses a game and closes the pause panel again',
     limit,
     async () => {
  const context = await phone();
  const page = await openPage(context, 'level=3&seed=2');
  await waitForScreen(page, 'BubbleMain');
  await page.waitForFunction(() => {
    const shot = window.kolbaro.botShot();
    return shot.state === 'shot' || shot.state === 'tutorial';
  }, null, {timeout: 30000});
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => (window.kolbaro.status() || {}).menuOpen === true, null,
                             {timeout: 30000});
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => (window.kolbaro.status() || {}).menuOpen === false, null,
                             {timeout: 30000});
  // The browser's back (a phone's back gesture) is the same key, and never leaves the page.
  for (const open of [true, false]) {
    await page.evaluate(() => history.back());
    await page.waitForFunction((want) => (window.kolbaro.status() || {}).menuOpen === want, open,
                               {timeout: 30000});
  }
  assert.ok(page.url().startsWith(origin + 'index.html'));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('two fingers on the screen are two touches of the game, each with its own number', limit,
     async () => {
  const context = await phone();
  const page = await openPage(context, 'level=3&seed=2');
  await waitForScreen(page, 'BubbleMain');
  await page.waitForFunction(() => window.kolbaro.botShot().state !== 'wait', null,
                             {timeout: 30000});
  const box = await page.locator('#canvas').boundingBox();
  const first = {x: box.x + box.width * 0.3, y: box.y + box.height * 0.6, id: 1};
  const second = {x: box.x + box.width * 0.7, y: box.y + box.height * 0.6, id: 2};
  const cdp = await context.newCDPSession(page);
  const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
  await touch('touchStart', [first]);
  await touch('touchStart', [first, second]);
  await touch('touchMove', [first, {...second, x: second.x - 10}]);
  await touch('touchEnd', [first]);
  await touch('touchEnd', []);
  // The game's own replay of the game in progress (the desktop's shelf of the last games) has
  // each finger's phases under its own touch number.
  const phases = await (await page.waitForFunction(() => {
    if (!window.kolbaro.status()) return null;
    const folder = '/data/replays';
    const names = FS.readdir(folder).filter((name) => name.endsWith('.jsonl')).sort();
    if (!names.length) return null;
    const lines = FS.readFile(folder + '/' + names[names.length - 1], {encoding: 'utf8'})
                      .split('\n').filter((line) => line.includes('"input"'));
    const fingers = lines.map((line) => JSON.parse(line)).filter((input) => 'id' in input);
    return fingers.filter((input) => input.input === 'up').length >= 2 ? fingers : null;
  }, null, {timeout: 30000})).jsonValue();
  const downs = phases.filter((input) => input.input === 'down').map((input) => input.id);
  assert.equal(downs.length, 2);
  assert.notEqual(downs[0], downs[1]);
  const ups = phases.filter((input) => input.input === 'up').map((input) => input.id);
  assert.deepEqual([...ups].sort(), [...downs].sort());
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a replay recorded by the desktop build plays in the browser to the same board hashes',
     limit, async () => {
  const file = path.join(work, 'level7.jsonl');
  execFileSync(path.join(bin, 'kolbaro-sim'),
               ['play', '--level', '7', '--seed', '11', '--autoplay', '--quiet', '--record', file],
               {stdio: 'ignore'});
  const recorded = fs.readFileSync(file, 'utf8').split('\n').filter((line) => line.includes('"hash"'));
  assert.ok(recorded.length > 3, 'the recording has board hashes');
  const context = await phone();
  const page = await openPage(context, 'replay=extra/level7.jsonl&steps=8');
  const verdict = await (await page.waitForFunction(
      () => window.kolbaro.replay || window.kolbaro.failed, null, {timeout: 120000})).jsonValue();
  assert.equal(verdict, `match ${recorded.length}`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The editor's state as the page reads it, once it answers and `until` (an expression of s,
// the state) holds.
async function editorStatus(page, until = 'true', timeout = 30000) {
  const handle = await page.waitForFunction((test) => {
    const s = window.kolbaro.editorStatus();
    return s && new Function('s', 'return ' + test)(s) ? s : null;
  }, until, {timeout});
  return handle.jsonValue();
}

// A mouse stroke through the centres of the cells, as the editor draws them now.
async function paintCells(page, cells) {
  const points = [];
  for (const [row, column] of cells) {
    points.push(await (await page.waitForFunction(([r, c]) => window.kolbaro.editorCell(r, c),
                                                  [row, column])).jsonValue());
  }
  await page.mouse.move(points[0].x, points[0].y);
  await page.mouse.down();
  for (const point of points.slice(1)) await page.mouse.move(point.x, point.y, {steps: 3});
  await page.mouse.up();
}

test('the level editor in the page: bubbles placed by the mouse, its checks told, undo, play and back, a save kept over a reload and offered as downloads, a save over a changed file refused',
     limit, async () => {
  const context = await browser.newContext({viewport: {width: 720, height: 720},
                                            acceptDownloads: true});
  const page = await openPage(context, 'editor');
  await waitForScreen(page, 'EditorScene');
  const box = await page.locator('#canvas').boundingBox();
  assert.ok(Math.abs(box.width / box.height - 1) < 0.01, `canvas ${box.width}x${box.height}`);
  const blank = await editorStatus(page);
  assert.equal(blank.bubbles, 0);
  assert.ok(blank.level > 60, `a new level takes a free number, not ${blank.level}`);
  assert.ok(blank.problems.includes('no bubbles'), blank.problems.join('; '));
  assert.ok(['waiting', 'playing', 'done'].includes(blank.estimate.state), blank.estimate.state);

  // One stroke of the bubble tool over five cells of the top row, then an anchor on one.
  await paintCells(page, [[0, 3], [0, 4], [0, 5], [0, 6], [0, 7]]);
  // The checks run again on the frame after a change.
  const painted = await editorStatus(page, 's.bubbles === 5 && !s.problems.includes("no bubbles")');
  assert.ok(painted.problems.includes('no anchors: nothing holds the board up'));
  await page.keyboard.press('a');
  await paintCells(page, [[0, 5]]);
  const anchored = await editorStatus(
      page, 's.anchors === 1 && !s.problems.some((text) => text.startsWith("no anchors"))');
  assert.ok(anchored.problems.length < painted.problems.length);
  // The page is told the checks' findings as they change.
  await page.waitForFunction((told) => window.kolbaro.editor === told,
                             anchored.problems.join('; ') || 'no problems');

  // Undo takes the anchor away, redo brings it back.
  await page.keyboard.press('Control+z');
  await editorStatus(page, 's.anchors === 0 && s.bubbles === 5');
  await page.keyboard.press('Control+Shift+z');
  await editorStatus(page, 's.anchors === 1');

  // P plays the level as drawn in the game's shape; Escape comes back to the editor as it was.
  await page.keyboard.press('p');
  await waitForScreen(page, 'BubbleMain');
  await page.waitForFunction(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    return Math.abs(c.width / c.height - 9 / 16) < 0.01;
  });
  await page.keyboard.press('Escape');
  await waitForScreen(page, 'EditorScene');
  const back = await editorStatus(page, '!s.playing');
  assert.equal(back.bubbles, 5);
  assert.equal(back.anchors, 1);

  // Ctrl+S writes both files into the data folder, out to IndexedDB, and offers them.
  const persisted = await page.evaluate(() => window.kolbaro.persisted);
  const downloaded = new Promise((resolve) => {
    const names = [];
    page.on('download', (download) => {
      names.push(download.suggestedFilename());
      if (names.length === 2) resolve(names.sort());
    });
  });
  await page.keyboard.press('Control+s');
  const saved = await editorStatus(page, '!s.unsaved');
  assert.match(saved.status, /saved|wrote/i);
  await page.waitForFunction((before) => window.kolbaro.downloads.length === 2 &&
                                         window.kolbaro.persisted > before, persisted);
  const offered = (await page.evaluate(() => window.kolbaro.downloads)).map((d) => d.name).sort();
  assert.deepEqual(offered, [`Level${saved.level}.json`, `level${saved.level}.csb`].sort());
  assert.ok((await page.evaluate(() => window.kolbaro.downloads)).every((d) => d.bytes > 0));
  assert.deepEqual(await downloaded, offered);

  // Opened again after a reload, the level is as it was saved.
  await page.goto(page.url().replace(/([?&])editor(=[^&]*)?/, `$1editor=${saved.level}`));
  await waitForScreen(page, 'EditorScene');
  const reopened = await editorStatus(page);
  assert.equal(reopened.level, saved.level);
  assert.equal(reopened.bubbles, 5);
  assert.equal(reopened.anchors, 1);
  assert.equal(reopened.unsaved, false);

  // A level file changed in the data folder since it was opened is not overwritten, and
  // nothing is offered.
  const levelFile = `/data/levels/json/Level${saved.level}.json`;
  const changed = await page.evaluate((file) => {
    const text = FS.readFile(file, {encoding: 'utf8'}) + '\n';
    FS.writeFile(file, text);
    return text;
  }, levelFile);
  await page.keyboard.press('b');
  await paintCells(page, [[1, 4]]);
  await editorStatus(page, 's.bubbles === 6');
  await page.keyboard.press('Control+s');
  const refused = await editorStatus(page, 's.status.startsWith("not saved") || !s.unsaved');
  assert.match(refused.status, /changed on disk since it was opened/);
  assert.equal(refused.unsaved, true);
  assert.equal(await page.evaluate((file) => FS.readFile(file, {encoding: 'utf8'}), levelFile),
               changed);
  assert.deepEqual(await page.evaluate(() => window.kolbaro.downloads), []);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The figures "kolbaro-sim difficulty" of the desktop build gives for a level (of assets, the
// game's own when null): the report's skills.
function nativeDifficulty(level, seeds, assets) {
  const args = ['difficulty', '--levels', String(level), '--seeds', String(seeds), '--jobs', '4',
                '--quiet'];
  if (assets) args.push('--assets', assets);
  const out = execFileSync(path.join(bin, 'kolbaro-sim'), args,
                           {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
  const line = out.split('\n').filter((text) => text.includes('"event": "level"'))[0];
  return JSON.parse(line).skills;
}

// Both players' figures are the desktop's to the last game: the same code plays the same games
// from the same seeds (the player model draws its aim errors itself, not through the C++
// library's distributions, which differ between the two builds).
function assertSameFigures(shown, native, seeds) {
  for (const skill of ['expert', 'casual']) {
    assert.equal(shown[skill].games, seeds, skill);
    assert.equal(shown[skill].wins, native[skill].wins, skill);
    assert.equal(shown[skill].shotsUsed, native[skill].shotsUsed, skill);
  }
}

test('the editor\'s difficulty estimate in the page: the simulator\'s own games in a worker, the desktop\'s figures, a new estimate after each change, paused while the level is played',
     limit, async () => {
  const seeds = 40;
  const context = await browser.newContext({viewport: {width: 720, height: 720},
                                            acceptDownloads: true});
  const page = await openPage(context, `editor=12&editor-seeds=${seeds}`);
  await waitForScreen(page, 'EditorScene');
  // The level as opened: the figures of the board as it is, told with the board's revision.
  const current = 's.estimate.state === "done" && s.estimate.of === s.revision';
  const opened = await editorStatus(page, current, 120000);
  assertSameFigures(opened.estimate, nativeDifficulty(12, seeds, null), seeds);

  // Two bubbles of the bottom row erased: a new estimate starts on the changed board.
  await page.keyboard.press('x');
  await paintCells(page, [[7, 2], [7, 3]]);
  const changed = await editorStatus(
      page, `s.bubbles === ${opened.bubbles - 2} && s.estimate.state === "playing" && ` +
            's.estimate.of === s.revision', 60000);
  assert.ok(changed.estimate.progress < 1);

  // Played, the level has the page to itself: the estimate waits, and goes on when the editor
  // is back.
  await page.keyboard.press('p');
  await waitForScreen(page, 'BubbleMain');
  const playing = await editorStatus(page, 's.playing');
  assert.equal(playing.estimate.state, 'paused');
  await page.keyboard.press('Escape');
  await waitForScreen(page, 'EditorScene');
  const after = await editorStatus(page, `!s.playing && ${current}`, 120000);
  assert.equal(after.revision, changed.revision);

  // The same board played by the desktop's simulator: the saved files in a folder of their own.
  await page.keyboard.press('Control+s');
  await editorStatus(page, '!s.unsaved');
  const folder = fs.mkdtempSync(path.join(work, 'estimate-'));
  for (const file of ['json/Level12.json', 'levels/level12.csb']) {
    const text = await page.evaluate((name) => FS.readFile('/data/levels/' + name,
                                                           {encoding: 'utf8'}), file);
    fs.mkdirSync(path.dirname(path.join(folder, file)), {recursive: true});
    fs.writeFileSync(path.join(folder, file), text);
  }
  assertSameFigures(after.estimate, nativeDifficulty(12, seeds, folder), seeds);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('an estimate that cannot run in the page says why in its panel, and the editor goes on',
     limit, async () => {
  const context = await browser.newContext({viewport: {width: 720, height: 720}});
  await context.route('**/kolbaro-estimate.wasm', (route) => route.fulfill({status: 404}));
  const page = await openPage(context, 'editor=12');
  await waitForScreen(page, 'EditorScene');
  const failed = await editorStatus(page, 's.estimate.state === "failed"', 60000);
  assert.match(failed.estimate.error, /could not play/);
  assert.equal(failed.estimate.expert.games, 0);
  // Drawing goes on, and the next change tries again (and says so again).
  await page.keyboard.press('x');
  await paintCells(page, [[7, 2]]);
  await editorStatus(page, `s.bubbles === ${failed.bubbles - 1} && s.estimate.state === "failed" ` +
                           '&& s.estimate.of === s.revision', 60000);
  await context.close();
});

test('the level editor in the page keeps unsaved work: the page asks before it is left, and the work comes back from the recovery copy when the level opens again; saved, the level is the page\'s address',
     limit, async () => {
  const context = await browser.newContext({viewport: {width: 720, height: 720}});
  const page = await openPage(context, 'editor');
  await waitForScreen(page, 'EditorScene');
  const blank = await editorStatus(page);
  assert.equal(blank.question, '');
  const persisted = await page.evaluate(() => window.kolbaro.persisted);
  await paintCells(page, [[0, 3], [0, 4], [0, 5]]);
  const drawn = await editorStatus(page, 's.bubbles === 3 && s.unsaved');
  // The recovery copy of the change goes out to IndexedDB.
  await page.waitForFunction((before) => window.kolbaro.persisted > before, persisted);
  const copy = `/data/editor-recovery/level${drawn.level}/json/Level${drawn.level}.json`;
  assert.ok(await page.evaluate((file) => FS.analyzePath(file).exists, copy), copy);

  // Leaving asks first; staying keeps everything as it was.
  const asked = new Promise((resolve) => page.once('dialog', (dialog) => {
    resolve(dialog.type());
    dialog.dismiss();
  }));
  await page.close({runBeforeUnload: true});
  assert.equal(await asked, 'beforeunload');
  assert.equal(page.isClosed(), false);
  assert.equal((await editorStatus(page)).bubbles, 3);

  // Left anyway (a reload), the page opens the same new level and offers the work back.
  page.on('dialog', (dialog) => dialog.accept());
  await page.reload();
  await waitForScreen(page, 'EditorScene');
  const offered = await editorStatus(page, 's.question !== ""');
  assert.equal(offered.level, drawn.level);
  assert.equal(offered.bubbles, 0);
  assert.match(offered.question, /unsaved work/);
  await page.keyboard.press('y');
  const restored = await editorStatus(page, 's.question === "" && s.bubbles === 3');
  assert.equal(restored.unsaved, true);
  // Saved, the new level is the page's address: a reload opens it, not another new level.
  assert.equal(new URL(page.url()).searchParams.get('editor'), '');
  await page.keyboard.press('Control+s');
  await editorStatus(page, '!s.unsaved');
  await page.waitForFunction((level) => new URLSearchParams(location.search).get('editor') ===
                                        String(level), drawn.level);
  // The address follows once the saved files are in IndexedDB: a reload at once finds them.
  await page.reload();
  await waitForScreen(page, 'EditorScene');
  const again = await editorStatus(page);
  assert.equal(again.level, drawn.level);
  assert.equal(again.bubbles, 3);
  assert.equal(again.question, '');

  // Ctrl+O opens a level of the game, copied into the data folder first, and the address follows.
  await page.keyboard.press('Control+o');
  await editorStatus(page, 's.question.startsWith("Open which level")');
  await page.keyboard.type('12');
  await page.keyboard.press('Enter');
  const twelve = await editorStatus(page, 's.level === 12');
  assert.ok(twelve.bubbles > 0 && !twelve.unsaved, JSON.stringify(twelve));
  assert.ok(await page.evaluate(() => FS.analyzePath('/data/levels/json/Level12.json').exists));
  await page.waitForFunction(() => new URLSearchParams(location.search).get('editor') === '12');

  // The right button erases as it drags (two bubbles of the top row, one step), whatever the tool.
  const cells = [];
  for (const [row, column] of [[0, 0], [0, 1]]) {
    cells.push(await (await page.waitForFunction(([r, c]) => window.kolbaro.editorCell(r, c),
                                                 [row, column])).jsonValue());
  }
  await page.mouse.move(cells[0].x, cells[0].y);
  await page.mouse.down({button: 'right'});
  await page.mouse.move(cells[1].x, cells[1].y, {steps: 3});
  await page.mouse.up({button: 'right'});
  const erased = await editorStatus(page, `s.bubbles === ${twelve.bubbles - 2}`);
  assert.equal(erased.unsaved, true);
  await page.keyboard.press('Control+z');
  await editorStatus(page, `s.bubbles === ${twelve.bubbles} && !s.unsaved`);
  assert.deepEqual(page.errors, []);
  await context.close();
});
