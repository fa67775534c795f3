/*
 * Carries audio calls from C++ to a JavaScript object on the page. In an Emscripten build each
 * method calls one EM_JS function, which does nothing when Module.tovrinAudio is not set; in other
 * builds the methods are empty, so callers need no build checks of their own. No playback state is
 * kept on this side.
 */
#include "frontend/web/WebAudio.h"

#include "platform/services/AudioCatalogue.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Each forwards to the page's TovrinAudio when there is one (a page without
// sound, or the play-script runner under node, has none).
EM_JS(void, tovrin_audio_play_music, (const char* file, double fade), {
    if (Module.tovrinAudio)
        Module.tovrinAudio.playMusic(UTF8ToString(file), fade);
});
EM_JS(void, tovrin_audio_stop_music, (double fade), {
    if (Module.tovrinAudio)
        Module.tovrinAudio.stopMusic(fade);
});
EM_JS(void, tovrin_audio_play_sound, (const char* file, double gain), {
    if (Module.tovrinAudio)
        Module.tovrinAudio.playSound(UTF8ToString(file), gain);
});
EM_JS(void, tovrin_audio_set_volumes, (double music, double sounds), {
    if (Module.tovrinAudio)
        Module.tovrinAudio.setVolumes(music, sounds);
});
// The flag crosses as an int, and the double negation turns 0 or 1 back into a JavaScript boolean.
EM_JS(void, tovrin_audio_set_paused, (int paused), {
    if (Module.tovrinAudio)
        Module.tovrinAudio.setPaused(!!paused);
});
#endif

namespace tovrin {

#ifdef __EMSCRIPTEN__
void WebAudio::playMusic(const AudioClip& clip, double fadeSeconds)
{
    // The pointer need only last for this call, because UTF8ToString makes a JavaScript string of
    // the name before the page gets it.
    tovrin_audio_play_music(clip.file.c_str(), fadeSeconds);
}
void WebAudio::stopMusic(double fadeSeconds)
{
    tovrin_audio_stop_music(fadeSeconds);
}
void WebAudio::playSound(const AudioClip& clip)
{
    tovrin_audio_play_sound(clip.file.c_str(), clip.gain);
}
void WebAudio::setVolumes(double music, double sounds)
{
    tovrin_audio_set_volumes(music, sounds);
}
void WebAudio::setPaused(bool paused)
{
    tovrin_audio_set_paused(paused ? 1 : 0);
}
#else
// The signatures must stay equal to those above, since both sets implement the same class
// declaration.
void WebAudio::playMusic(const AudioClip&, double)
{ }
void WebAudio::stopMusic(double)
{ }
void WebAudio::playSound(const AudioClip&)
{ }
void WebAudio::setVolumes(double, double)
{ }
void WebAudio::setPaused(bool)
{ }
#endif

} // namespace tovrin
