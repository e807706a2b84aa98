// The browser build's figures (a measuring run, not a test; scripts/web/bench runs it): what the
// page downloads (raw and gzipped), the time to the first frame and to the title menu on
// loopback, frames per second and the work of each frame (the game's frame, from emscripten's
// pre- and post-main-loop hooks) while a level-60 game recorded by the desktop build is played
// back at its own pace, and the memory the page holds. One JSON line per figure group on stdout;
// with --screenshot FILE a picture of that game in the page.
//   node tests/web/measure.mjs SITE BIN [--screenshot FILE]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';
import {launchChromium, startProgram} from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [site, bin] = process.argv.slice(2);
const shotAt = process.argv.indexOf('--screenshot');
const screenshot = shotAt > 0 ? process.argv[shotAt + 1] : null;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kolbaro-measure-'));
const children = [];

function print(name, figures) {
  console.log(JSON.stringify({figure: name, ...figures}));
}

function percentile(sorted, share) {
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
}

// Download size: every file the page fetches, as stored and as gzip -9 sends it.
let raw = 0, gzipped = 0;
const files = {};
for (const name of fs.readdirSync(site)) {
  const bytes = fs.readFileSync(path.join(site, name));
  const packed = zlib.gzipSync(bytes, {level: 9}).length;
  files[name] = {bytes: bytes.length, gzipped: packed};
  raw += bytes.length;
  gzipped += packed;
}
print('download', {bytes: raw, gzipped, files});

// A level-60 game of the expert bot, recorded by the desktop build.
const replay = path.join(work, 'level60.jsonl');
execFileSync(path.join(bin, 'kolbaro-sim'),
             ['play', '--level', '60', '--seed', '1', '--autoplay', '--quiet', '--record', replay],
             {stdio: 'ignore'});

const [address] = await startProgram(
    'node', [path.join(here, '../../scripts/web/serve.mjs'), site, '0', '--extra', work],
    /http:\/\/127\.0\.0\.1:\d+\//, children);
const browser = await launchChromium();
try {
  const context = await browser.newContext({viewport: {width: 405, height: 720},
                                            deviceScaleFactor: 2, hasTouch: true, isMobile: true});
  // Start-up: a fresh page (nothing cached) to its first frame and to the title menu.
  const page = await context.newPage();
  const server = encodeURIComponent(address + 'profile/');
  await page.goto(address + '?seed=1&server=' + server);
  await page.waitForFunction(() => window.kolbaro.screen === 'MainScene', null, {timeout: 60000});
  const start = await page.evaluate(() => ({
    firstFrameMs: Math.round(window.kolbaro.firstFrame),
    titleMenuMs: Math.round(window.kolbaro.screens.find((s) => s.screen === 'MainScene').at),
    loadedMs: Math.round(performance.getEntriesByType('navigation')[0].loadEventEnd),
  }));
  print('start', start);

  // The level-60 game played back at the game's own pace; every animation frame and the game's
  // work in it are timed once the board is on the stage.
  await page.goto(address + '?replay=extra/level60.jsonl&server=' + server);
  await page.waitForFunction(() => window.kolbaro.screen === 'BubbleMain', null,
                             {timeout: 60000});
  await page.evaluate(() => {
    const times = window.kolbaroTimes = {frames: [], work: []};
    let begun = 0, last = 0;
    Module.preMainLoop = ((flush) => () => {
      begun = performance.now();
      return flush();
    })(Module.preMainLoop);
    Module.postMainLoop = () => times.work.push(performance.now() - begun);
    function tick(now) {
      if (last) times.frames.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    }
    requestAnimationFrame(tick);
  });
  // The picture 5 s into the game; the figures over 20 s, or the whole game when it is shorter.
  if (screenshot) {
    await page.waitForFunction(() => window.kolbaroTimes.frames.length >= 300, null,
                               {timeout: 60000});
    await page.screenshot({path: screenshot});
  }
  const seconds = 20;
  await page.waitForFunction((n) => window.kolbaroTimes.frames.length >= n * 60 ||
                                   window.kolbaro.replay, seconds, {timeout: 120000});
  const times = await page.evaluate(() => window.kolbaroTimes);
  const work = [...times.work].sort((a, b) => a - b);
  const frames = [...times.frames].sort((a, b) => a - b);
  const total = times.frames.reduce((a, b) => a + b, 0);
  print('level60', {
    frames: times.frames.length,
    fps: Math.round(times.frames.length / (total / 1000) * 10) / 10,
    frameIntervalP50Ms: +percentile(frames, 0.5).toFixed(2),
    frameIntervalP99Ms: +percentile(frames, 0.99).toFixed(2),
    workMeanMs: +(work.reduce((a, b) => a + b, 0) / work.length).toFixed(2),
    workP50Ms: +percentile(work, 0.5).toFixed(2),
    workP99Ms: +percentile(work, 0.99).toFixed(2),
    workMaxMs: +work[work.length - 1].toFixed(2),
    framesOver16_7Ms: work.filter((t) => t > 16.7).length,
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = Object.fromEntries(
      (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  print('memory', {
    wasmHeapBytes: await page.evaluate(() => Module.HEAP8.length),
    jsHeapUsedBytes: metrics.JSHeapUsedSize,
    jsHeapTotalBytes: metrics.JSHeapTotalSize,
  });
} finally {
  await browser.close();
  for (const child of children) child.kill();
  fs.rmSync(work, {recursive: true, force: true});
}
