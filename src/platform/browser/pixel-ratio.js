// The canvas is drawn at the screen's pixel ratio up to a cap: a 3x phone would otherwise draw
// nine pixels for every CSS pixel, over twice the work of 2x for little to see. The page may set
// another cap as Module.ragdashMaxPixelRatio.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, Module['ragdashMaxPixelRatio'] || 2);
  },
});
