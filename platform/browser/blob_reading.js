// Reads a slice of a Blob (a file the visitor gave) in the worker: the bytes
// as a Uint8Array, null when the file is no longer the one chosen (Chromium
// refuses to read a file changed or removed since), or the reason they could
// not be read as text, so that a failure reaches the C++ side as a value
// rather than as a JavaScript exception it cannot catch. The reason is the
// one Module.failureReason words for the error, which the worker gives.
Module['readBlobSlice'] = function(blob, offset, count) {
  try {
    return new Uint8Array(new FileReaderSync().readAsArrayBuffer(blob.slice(offset, offset + count)));
  } catch (error) {
    if (error && error.name === 'NotReadableError') return null;
    return Module['failureReason'](error);
  }
};
