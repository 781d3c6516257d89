// Timers in a worker keep their time while the page's tab is in the background, where the
// page's own timers are slowed to once a second.
onmessage = (event) => {
  const { id, delayMs } = event.data;
  setTimeout(() => postMessage(id), Math.max(0, delayMs));
};
