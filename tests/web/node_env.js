// The unit tests under node see the temporary folder that tests/web/node_test.sh made for
// them (the program's environment is its own and starts without it).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  if (typeof process !== 'undefined' && process.env.TMPDIR) ENV['TMPDIR'] = process.env.TMPDIR;
});
