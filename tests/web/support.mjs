// What the browser tests and the measuring run share: a helper program started and waited for
// until it says it is ready, and Debian's Chromium launched headless (CHROMIUM names another).
import {spawn, execFileSync} from 'node:child_process';
import {chromium} from 'playwright-core';

// Starts a program, kept in children to be stopped at the end, and resolves with the first match
// of pattern on its standard output; rejects if it ends before that.
export function startProgram(command, args, pattern, children) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, {stdio: ['ignore', 'pipe', 'ignore']});
    children.push(child);
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = pattern.exec(seen);
      if (match) resolve(match);
    });
    child.on('exit', (code) => reject(new Error(`${command} ended (${code}) before it was ready`)));
  });
}

export function launchChromium() {
  const executablePath = process.env.CHROMIUM ||
      execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
  return chromium.launch({
    executablePath,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic'],
  });
}
