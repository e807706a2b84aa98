// The page's side of the editor's difficulty estimate (hosts/editor/WorkerEstimate): one Web
// Worker (kolbaro-estimate-worker.js), made at the first run and handed the game's assets from
// the page's file system once (pictures and text files; sounds and fonts stay out), then one
// run at a time. The game calls window.kolbaroEstimate:
//   start(level, seeds, shots, files) -> the run's number (0: no worker here)
//   poll(run) -> JSON text {played, total, report, error}     stop(run), pause(run, paused)
'use strict';
(function () {
  const kAssetRoots = ['/assets/text', '/assets/drawn'];
  const kLeftOut = /\.(mp3|aac|ogg|wav|ttf|py)$/;
  let worker = null;
  let lastRun = 0;
  let shown = null;  // the run going: {run, played, total, report, error}

  function assetFiles() {
    const files = [];
    const walk = (folder) => {
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..') continue;
        const path = folder + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) walk(path);
        else if (!kLeftOut.test(name)) files.push({path: path.slice(1), bytes: FS.readFile(path)});
      }
    };
    for (const root of kAssetRoots) {
      try {
        walk(root);
      } catch (error) {
        console.warn('kolbaro: the estimate cannot read the assets of ' + root + ': ' + error);
      }
    }
    return files;
  }

  function fail(text) {
    if (shown && !shown.report) shown.error = text;
  }

  function ensureWorker() {
    if (worker) return true;
    if (typeof Worker === 'undefined' || typeof WebAssembly === 'undefined') return false;
    try {
      worker = new Worker('kolbaro-estimate-worker.js');
    } catch (error) {
      console.warn('kolbaro: no worker for the difficulty estimate: ' + error);
      return false;
    }
    worker.onmessage = (event) => {
      const told = event.data;
      if (!shown || told.run !== shown.run) return;
      if (typeof told.played === 'number') shown.played = told.played;
      if (typeof told.total === 'number') shown.total = told.total;
      if (told.report) shown.report = told.report;
      if (told.error) shown.error = told.error;
    };
    // A worker that cannot run (its script not loaded) goes; the next run makes another.
    worker.onerror = (event) => {
      fail('the estimate worker failed: ' + (event.message || 'it could not be loaded'));
      worker.terminate();
      worker = null;
    };
    const files = assetFiles();
    worker.postMessage({type: 'assets', files: files}, files.map((file) => file.bytes.buffer));
    return true;
  }

  window.kolbaroEstimate = {
    start(level, seeds, shots, files) {
      if (!ensureWorker()) return 0;
      const run = ++lastRun;
      shown = {run: run, played: 0, total: 2 * seeds, report: null, error: null};
      worker.postMessage({type: 'start', run: run, level: level, seeds: seeds, shots: shots,
                          files: files});
      return run;
    },
    poll(run) {
      if (!shown || shown.run !== run) return JSON.stringify({error: 'the run was stopped'});
      return JSON.stringify(shown);
    },
    stop(run) {
      if (shown && shown.run === run) shown = null;
      if (worker) worker.postMessage({type: 'stop', run: run});
    },
    pause(run, paused) {
      if (worker) worker.postMessage({type: paused ? 'pause' : 'resume', run: run});
    },
  };
})();
