// The level editor's difficulty worker: plays the games of one level with the simulator's own
// code (kolbaro-estimate.wasm: its play command, player model and figures), off the page's
// thread, and tells the page how far it got and then the report's "level" line, as
// "kolbaro-sim difficulty" prints it. Every game runs in a fresh instance of the module, as the
// simulator forks a fresh worker process for each, so no game sees another; one more instance
// adds up the figures. Messages from the page:
//   {type: 'assets', files: [{path, bytes}]}   the game's assets, once, at their own paths
//   {type: 'start', run, level, seeds, shots, files: [{path, text}]}   a run on the level's two
//       files (paths in an assets folder); a run going stops
//   {type: 'stop' | 'pause' | 'resume', run}   a pause lets the game playing end, then waits
// To the page: {run, played, total}, at the end {run, played, total, report} or {run, error}.
'use strict';
importScripts('kolbaro-estimate.js');

const kLevelFolder = '/estimate';
let assets = [];
let compiled = null;
let current = null;  // the run going: {run, paused, stopped, wake}

function compile() {
  if (!compiled) {
    compiled = WebAssembly.compileStreaming(fetch('kolbaro-estimate.wasm')).catch(() =>
        fetch('kolbaro-estimate.wasm').then((answer) => answer.arrayBuffer())
            .then((bytes) => WebAssembly.compile(bytes)));
  }
  return compiled;
}

// A fresh instance of the module; print takes each line of its standard output.
async function instance(print) {
  const module = await compile();
  return createKolbaroEstimate({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(module, imports).then((made) => done(made));
      return {};
    },
    print: print,
    printErr: () => {},
  });
}

function writeFiles(fs, files, root) {
  for (const file of files) {
    const path = root + '/' + file.path;
    fs.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    fs.writeFile(path, file.bytes || file.text);
  }
}

// Between games: a message may stop or pause the run; a paused run waits to be resumed.
function turn(run) {
  return new Promise((resolve) => {
    const go = () => {
      if (run.paused && !run.stopped) run.wake = go;
      else resolve();
    };
    setTimeout(go, 0);
  });
}

function withText(module, text, call) {
  const bytes = module.lengthBytesUTF8(text) + 1;
  const at = module._malloc(bytes);
  module.stringToUTF8(text, at, bytes);
  call(at);
  module._free(at);
}

async function play(run, job) {
  try {
    const figures = await instance(() => {});
    const count = figures._kolbaro_estimate_begin(job.level, job.seeds, job.shots);
    for (let i = 0; i < count; ++i) {
      await turn(run);
      if (run.stopped) return;
      const lines = [];
      const game = await instance((line) => lines.push(line));
      if (run.stopped) return;
      writeFiles(game.FS, assets, '');
      writeFiles(game.FS, job.files, kLevelFolder);
      const args = figures.UTF8ToString(figures._kolbaro_estimate_game(i)).split('\n')
                       .filter((arg) => arg.length > 0);
      args.push('--assets', kLevelFolder);
      let status = 0;
      game.onExit = (code) => { status = code; };
      try {
        const returned = game.callMain(args);
        if (typeof returned === 'number') status = returned;
      } catch (error) {
        // exit() ends a run by throwing its status; anything else is a failed game.
        status = error && error.name === 'ExitStatus' ? error.status : 1;
      }
      if (run.stopped) return;
      withText(figures, lines.join('\n') + '\n',
               (at) => figures._kolbaro_estimate_add(i, at, status));
      postMessage({run: run.run, played: i + 1, total: count});
    }
    const report = figures.UTF8ToString(figures._kolbaro_estimate_report());
    postMessage({run: run.run, played: count, total: count, report: report});
  } catch (error) {
    postMessage({run: run.run, error: 'the estimate could not play: ' + error});
  }
}

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'assets') {
    assets = message.files;
  } else if (message.type === 'start') {
    if (current) stop(current);
    current = {run: message.run, paused: false, stopped: false, wake: null};
    play(current, message);
  } else if (current && current.run === message.run) {
    if (message.type === 'stop') {
      stop(current);
      current = null;
    } else if (message.type === 'pause') {
      current.paused = true;
    } else if (message.type === 'resume') {
      current.paused = false;
      wake(current);
    }
  }
};

function stop(run) {
  run.stopped = true;
  wake(run);
}

function wake(run) {
  const go = run.wake;
  run.wake = null;
  if (go) go();
}
