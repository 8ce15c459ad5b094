// The part of the browser's host that runs inside the program's module, before
// the program: the site's storage as the saved files' directory, standard
// input, and what the page may ask of the running program (the Module.vx...
// functions). Linked with --pre-js.

// The saved files (scores, state) live in the site's IndexedDB storage, read
// in before the program starts so that its first reading of the table sees
// them. Storage the browser refuses (a private window, a blocked site) leaves
// the directory empty and the game runs on; saving then reports that it
// could not.
//
// Opening the database (slow on a new profile, where it is created) begins
// as the script arrives, while the program's code and data still load; the
// files can only be read into the file system once the program's memory
// exists, just before it starts.
var SAVED_DIRECTORY = '/saved';
Module.preInit = [].concat(Module.preInit || [], function() {
    addRunDependency('storage');
    IDBFS.getDB(SAVED_DIRECTORY, function() { removeRunDependency('storage'); });
});
Module.preRun = [].concat(Module.preRun || [], function() {
    FS.mkdir(SAVED_DIRECTORY);
    FS.mount(IDBFS, {}, SAVED_DIRECTORY);
    FS.chdir(SAVED_DIRECTORY);
    addRunDependency('saved files');
    FS.syncfs(true, function(error) {
        if (error) console.warn('Saved files not read: ' + error);
        removeRunDependency('saved files');
    });
});

// The page leaves the full screen at the game's key or the browser's own
// (Esc): the canvas takes its window's size at once, not at the program's
// next frame, so the page never lays out a canvas of the screen's size.
document.addEventListener('fullscreenchange', function() {
    if (!document.fullscreenElement && Module.vxSizeWindowedCanvas) Module.vxSizeWindowedCanvas();
});

// The debug prompt that follows a runtime error reads standard input; a page
// has none, and the end of input ends the program with the error on the page.
Module.stdin = function() { return null; };

// Writes the saved files to the storage in one transaction: 1 when it took
// them, 0 when it refused (full, unavailable).
Module.vxWriteStorage = function() {
    return new Promise(function(resolve) { FS.syncfs(false, function(error) { resolve(error ? 0 : 1); }); });
};

// The state of the game's audio context ("suspended" until the first key or
// click, then "running"); "none" before the game opened its sound device.
Module.vxAudioState = function() {
    var context = typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
    return context ? context.state : 'none';
};

// What the program's Ogg reader makes of the file of these bytes (a
// Uint8Array): "LENGTH CHANNELS HERTZ", or "null" when it refuses it. The
// bytes pass through a temporary file of the page's own file system. ccall
// would take the main loop's waiting stack for a call of its own gone
// asynchronous and never answer, so the export is called directly.
Module.vxDescribeOggFile = function(bytes) {
    var path = '/tmp/vx-described.ogg';
    FS.writeFile(path, bytes);
    var stack = stackSave();
    try {
        var size = lengthBytesUTF8(path) + 1;
        var cPath = stackAlloc(size);
        stringToUTF8(path, cPath, size);
        return UTF8ToString(Module._vx_describe_ogg_file(cPath));
    } finally {
        stackRestore(stack);
        FS.unlink(path);
    }
};
