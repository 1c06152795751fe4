// The game under node (linked with --pre-js): it sees the process's environment, as on Linux,
// and the languages SDL asks the browser for come from LANG, as SDL reads them on Linux.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
if (typeof navigator === 'undefined') {
  var lang = (process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || '').replace(/[.@].*$/, '').replace('_', '-');
  globalThis.navigator = { languages: lang && lang !== 'C' && lang !== 'POSIX' ? [lang] : [], userAgent: 'node' };
}
