// An X display of the tests' own (Debian's Xvfb), for a browser that has no headless mode:
// the first free one of ten from :100, above the numbers people and their desktops use, or
// from KC_XVFB_DISPLAY (":71"). Xvfb writes the number to -displayfd once it accepts clients,
// which is the moment this waits for.
import { spawn } from 'node:child_process';

function startXvfb(number, width, height) {
  const server = spawn('Xvfb', [`:${number}`, '-displayfd', '3', '-screen', '0', `${width}x${height}x24`,
                                '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  server.stderr.on('data', (part) => { errors += part; });
  const exited = new Promise((done) => server.once('exit', done));
  return new Promise((ready) => {
    server.stdio[3].once('data', () => {
      process.once('exit', () => server.kill('SIGKILL'));
      ready({
        display: `:${number}`,
        close: () => {
          if (server.exitCode === null && server.signalCode === null) server.kill();
          return exited;
        },
      });
    });
    server.once('error', (error) => ready({ failure: `Xvfb did not start (apt-get install xvfb): ${error.message}` }));
    exited.then((code) => ready({ failure: `Xvfb :${number} ended (${code}):\n${errors}` }));
  });
}

export async function startDisplay(width = 1400, height = 900) {
  const first = Number(process.env.KC_XVFB_DISPLAY?.replace(/^:/, '') || 100);
  const numbers = Array.from({ length: 10 }, (_, i) => first + i);
  let failure = '';
  for (const number of numbers) {
    const started = await startXvfb(number, width, height);
    if (!started.failure) return started;
    failure = started.failure;
    if (/did not start/.test(failure)) break;
  }
  throw new Error(failure);
}
