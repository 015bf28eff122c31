// The operations the page asks of its worker, named once for both sides.
// pack_page.mjs refuses a page or worker that names one not here, a table
// entry the worker does not answer, or a session call bindings.cpp lacks.
export const Op = Object.freeze({
  start: 'start',
  speak: 'speak',
  choose: 'choose',
  reading: 'reading',
  chooseMember: 'chooseMember',
  assign: 'assign',
  prediction: 'prediction',
  combineDat: 'combineDat',
  combine: 'combine',
});
