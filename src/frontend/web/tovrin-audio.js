// The browser's sound: the Web Audio back-end of the game's AudioService
// (WebAudio.cpp calls these through Module.tovrinAudio). The page creates one
// TovrinAudio and hands it to the module; nothing sounds before the player's
// first tap or key, as browsers require, and the music asked for until then
// starts at that moment.
//
// The graph: each piece of music is a looping AudioBufferSourceNode (sample-
// exact loops) through its own fade gain into the music bus; sounds are
// one-shot sources through their gain into the sound bus; both buses go to the
// output. A change of music crossfades with equal-power curves. Decoded music
// is kept only while it plays (a two-minute mono track at 24 kHz is 11 MB).
// The files are Ogg Opus at a low bitrate: the two ends of a track carry
// coding errors of their own, and where the loop brings the last sample to
// the first they would make a step (a click), so the last 5 ms of the decoded
// track are bent to lead into its first sample (the window's player does the
// same after its loop point, see LoopJoin.h).
'use strict';

class TovrinAudio {
  // base: where the audio files are fetched from ('audio/').
  constructor(base, target) {
    this.base = base || 'audio/';
    this.ctx = null;
    this.musicBus = null;
    this.soundBus = null;
    this.voices = [];          // { file, source, gain }
    this.wanted = null;        // { file, fade } asked for before the context started
    this.musicVolume = 1;
    this.soundVolume = 1;
    this.paused = false;
    this.hidden = document.visibilityState === 'hidden';
    this.sounds = new Map();   // file -> Promise<AudioBuffer>
    this.stats = window.tovrinAudioStats = { state: 'waiting', music: '', musicGain: 1, soundGain: 1, sounds: 0, voices: 0 };
    window.tovrinAudio = this; // for the browser tests
    // The level of what the music bus sends out (RMS of its last 2048 samples), for the tests.
    this.musicLevel = () => {
      if (!this.ctx) return -1;
      if (!this.analyser) {
        this.analyser = this.ctx.createAnalyser();
        this.analyser.fftSize = 2048;
        this.musicBus.connect(this.analyser);
      }
      const data = new Float32Array(this.analyser.fftSize);
      this.analyser.getFloatTimeDomainData(data);
      let sum = 0;
      for (const x of data) sum += x * x;
      return Math.sqrt(sum / data.length);
    };
    const unlock = () => {
      this.start();
      (target || window).removeEventListener('pointerdown', unlock, true);
      (target || window).removeEventListener('keydown', unlock, true);
    };
    (target || window).addEventListener('pointerdown', unlock, true);
    (target || window).addEventListener('keydown', unlock, true);
    document.addEventListener('visibilitychange', () => {
      this.hidden = document.visibilityState === 'hidden';
      this.applyPause();
    });
  }

  // Creates the context on the first gesture; the music is made at 24 kHz
  // (nothing above 12 kHz), so the context runs at that rate where the
  // browser allows it.
  start() {
    if (this.ctx) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) { this.stats.state = 'unsupported'; return; }
    try { this.ctx = new Context({ sampleRate: 24000 }); } catch (e) { this.ctx = new Context(); }
    this.musicBus = this.ctx.createGain();
    this.soundBus = this.ctx.createGain();
    this.musicBus.connect(this.ctx.destination);
    this.soundBus.connect(this.ctx.destination);
    this.setVolumes(this.musicVolume, this.soundVolume);
    this.ctx.onstatechange = () => { this.stats.state = this.ctx.state; };
    this.ctx.resume().then(() => { this.stats.state = this.ctx.state; }, () => {});
    this.stats.state = this.ctx.state;
    this.applyPause();
    if (this.wanted) {
      const w = this.wanted;
      this.wanted = null;
      this.playMusic(w.file, 0);
    }
  }

  url(file) {
    return this.base + String(file).split('/').map(encodeURIComponent).join('/');
  }

  decode(file) {
    return fetch(this.url(file))
      .then((r) => { if (!r.ok) throw new Error('HTTP ' + r.status); return r.arrayBuffer(); })
      .then((bytes) => new Promise((ok, fail) => this.ctx.decodeAudioData(bytes, ok, fail)));
  }

  // Bends the end of a looping track so it leads into its first sample: the
  // step between where the last two samples head and the first one is added
  // in over the last 5 ms, growing linearly.
  static smoothLoop(buffer) {
    const frames = Math.round(0.005 * buffer.sampleRate);
    if (buffer.length < frames + 2) return buffer;
    for (let c = 0; c < buffer.numberOfChannels; c++) {
      const data = buffer.getChannelData(c);
      const n = data.length;
      const step = data[0] - (2 * data[n - 1] - data[n - 2]);
      for (let j = 0; j < frames; j++) data[n - frames + j] += step * (j + 1) / frames;
    }
    return buffer;
  }

  // An equal-power fade of a gain from its value now to `to` over `seconds`.
  fade(gain, to, seconds) {
    const now = this.ctx.currentTime;
    const from = gain.gain.value;
    gain.gain.cancelScheduledValues(now);
    if (seconds <= 0) { gain.gain.setValueAtTime(to, now); return; }
    const curve = new Float32Array(32);
    for (let i = 0; i < curve.length; i++) {
      const t = i / (curve.length - 1);
      curve[i] = to > from ? from + (to - from) * Math.sin(t * Math.PI / 2) : to + (from - to) * Math.cos(t * Math.PI / 2);
    }
    gain.gain.setValueCurveAtTime(curve, now, seconds);
  }

  fadeOutAll(seconds) {
    for (const v of this.voices.splice(0)) {
      if (!v.gain) { v.cancelled = true; continue; }
      this.fade(v.gain, 0, seconds);
      v.source.stop(this.ctx.currentTime + Math.max(seconds, 0) + 0.05);
    }
    this.stats.voices = 0;
  }

  playMusic(file, fade) {
    this.stats.music = file;
    if (!this.ctx) { this.wanted = { file, fade }; return; }
    this.fadeOutAll(fade);
    const voice = { file, source: null, gain: null, cancelled: false };
    this.voices.push(voice);
    this.decode(file).then((buffer) => {
      if (voice.cancelled || !this.voices.includes(voice)) return;
      voice.source = this.ctx.createBufferSource();
      voice.source.buffer = TovrinAudio.smoothLoop(buffer);
      voice.source.loop = true;
      voice.gain = this.ctx.createGain();
      voice.gain.gain.value = 0;
      voice.source.connect(voice.gain).connect(this.musicBus);
      voice.source.start();
      this.fade(voice.gain, 1, fade);
      this.stats.voices = this.voices.filter((v) => v.gain).length;
    }, (e) => console.warn('web: music "' + file + '": ' + e.message));
  }

  stopMusic(fade) {
    this.stats.music = '';
    this.wanted = null;
    if (this.ctx) this.fadeOutAll(fade);
  }

  playSound(file, gain) {
    if (!this.ctx || this.paused || this.hidden) return;
    let decoded = this.sounds.get(file);
    if (!decoded) {
      decoded = this.decode(file);
      this.sounds.set(file, decoded);
    }
    decoded.then((buffer) => {
      const source = this.ctx.createBufferSource();
      source.buffer = buffer;
      const g = this.ctx.createGain();
      g.gain.value = gain;
      source.connect(g).connect(this.soundBus);
      source.start();
      this.stats.sounds++;
    }, (e) => { this.sounds.delete(file); console.warn('web: sound "' + file + '": ' + e.message); });
  }

  setVolumes(music, sounds) {
    this.musicVolume = music;
    this.soundVolume = sounds;
    this.stats.musicGain = music;
    this.stats.soundGain = sounds;
    if (!this.ctx) return;
    this.musicBus.gain.setValueAtTime(music, this.ctx.currentTime);
    this.soundBus.gain.setValueAtTime(sounds, this.ctx.currentTime);
  }

  setPaused(paused) {
    this.paused = paused;
    this.applyPause();
  }

  // Suspended while the game pauses (its advert) or the page is hidden.
  applyPause() {
    if (!this.ctx) return;
    const stop = this.paused || this.hidden;
    (stop ? this.ctx.suspend() : this.ctx.resume()).then(() => { this.stats.state = this.ctx.state; }, () => {});
  }
}

if (typeof module !== 'undefined') module.exports = TovrinAudio;
