// Page services the game calls (declared in WebPage.cpp). The page's own
// script (index.html) owns the state under Module.rrPage.
mergeInto(LibraryManager.library, {
  rr_page_sync_saved: function() {
    if (Module.rrPage) Module.rrPage.syncSaved();
  },
  rr_page_wants_tilt: function(wanted) {
    if (Module.rrPage) Module.rrPage.wantsTilt = !!wanted;
  },
  rr_page_screen_angle: function() {
    if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
    return typeof window.orientation === 'number' ? window.orientation : 0;
  },
  rr_page_error: function(text) {
    if (Module.rrPage) Module.rrPage.error(UTF8ToString(text));
  },
});
