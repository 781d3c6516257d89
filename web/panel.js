// The panel beside or below the screen: the table's Download and Load, full screen (holding
// ESC for the game where the browser lets a page), the sound switch, and the link to the
// help when a screen that fills the window leaves it out of view.

const byId = (id) => document.getElementById(id);

// Where the sound switch is remembered.
export const SOUND_SETTING = 'keycascade-sound';

function remembered(name) {
  try {
    return localStorage.getItem(name);
  } catch (error) {
    return null;  // storage turned off: nothing is remembered
  }
}

function remember(name, value) {
  try {
    localStorage.setItem(name, value);
  } catch (error) {
    // storage turned off: the choice holds until the page closes
  }
}

// How long the link to the help stays after the mouse last moved, while the game runs.
const LINK_AFTER_MOUSE_MS = 3000;

// When the screen fills the window the help is below it, out of view: while the game waits
// to start (or has ended), a link in the corner says where it is. While the game runs the
// page does not scroll: the link opens the panel over the screen, as Alt+P does, and shows
// for a moment whenever the mouse moves (a typist's hands are on the keys), or all along on a
// touch screen, which has no Alt+P.
export class HelpLink {
  constructor(toButtons, coarsePointer) {
    this.toButtons = toButtons;
    this.coarsePointer = coarsePointer;
    this.helpInView = true;
    this.running = false;
    this.mouseTimer = null;
  }

  watch() {
    const link = byId('to-help');
    link.addEventListener('click', (event) => {
      if (!this.running) return;
      event.preventDefault();
      this.toButtons();
    });
    document.addEventListener('mousemove', () => {
      if (!this.running) return;
      clearTimeout(this.mouseTimer);
      this.mouseTimer = setTimeout(() => {
        this.mouseTimer = null;
        this.show();
      }, LINK_AFTER_MOUSE_MS);
      this.show();
    });
    if (typeof IntersectionObserver !== 'function') return;
    // In view means more than a sliver of it: the help just under a screen that fills the
    // window touches its bottom edge.
    new IntersectionObserver((entries) => {
      this.helpInView = entries.some((entry) => entry.isIntersecting);
      this.show();
    }, { rootMargin: '0px 0px -40px 0px' }).observe(byId('panel'));
  }

  gameRuns(running) {
    this.running = running;
    this.show();
  }

  show() {
    const link = byId('to-help');
    const hidden = this.helpInView ||
                   (this.running && this.mouseTimer === null && !this.coarsePointer.matches);
    let text = 'Help and the page\'s buttons \u2193';
    if (this.running) text = this.coarsePointer.matches ? 'Help and buttons' : 'Help and the page\'s buttons: Alt+P';
    if (link.textContent !== text) link.textContent = text;
    if (link.hidden !== hidden) link.hidden = hidden;
  }
}

export function setUpSoundSwitch(speaker) {
  const button = byId('sound-switch');
  const show = () => {
    button.textContent = speaker.switchedOn ? 'Sound: on' : 'Sound: off';
    button.setAttribute('aria-pressed', String(speaker.switchedOn));
  };
  speaker.switchOn(remembered(SOUND_SETTING) !== 'off');
  show();
  button.addEventListener('click', () => {
    speaker.switchOn(!speaker.switchedOn);
    remember(SOUND_SETTING, speaker.switchedOn ? 'on' : 'off');
    show();
  });
}

// In full screen a browser takes an unmodified ESC to leave it, unless the page holds the
// keyboard lock for it (the player then holds ESC down to leave). The help says which.
export function setUpFullScreen() {
  const button = byId('full-screen');
  const help = byId('full-screen-help');
  button.hidden = !document.fullscreenEnabled;
  help.hidden = button.hidden;
  const keyboard = navigator.keyboard;
  const canLock = Boolean(keyboard && typeof keyboard.lock === 'function');
  byId(canLock ? 'full-screen-esc-kept' : 'full-screen-esc-lost').hidden = false;
  button.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  });
  document.addEventListener('fullscreenchange', () => {
    if (!canLock) return;
    if (document.fullscreenElement) {
      keyboard.lock(['Escape']).catch((error) => console.error('keycascade: ESC stays the browser\'s', error));
    } else {
      keyboard.unlock();
    }
  });
}

export function setUpTableTools(table, module, backToGame) {
  const tableMessage = byId('table-message');
  byId('download-table').addEventListener('click', async () => {
    const bytes = await table.download();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'SCORE.DTA';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  // Loading replaces the table: the player says so first, then chooses the file.
  const upload = byId('upload-table');
  const confirmLoad = byId('load-confirm');
  byId('load-table').addEventListener('click', () => {
    confirmLoad.returnValue = '';
    confirmLoad.showModal();
  });
  confirmLoad.addEventListener('close', () => {
    if (confirmLoad.returnValue === 'load') upload.click();
  });
  upload.addEventListener('change', async () => {
    const file = upload.files[0];
    upload.value = '';
    if (!file) return;
    tableMessage.textContent = await table.load(file, module);
    backToGame();
  });
}
