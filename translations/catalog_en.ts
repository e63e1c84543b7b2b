<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>catalog</name>
    <message>
        <source>vconv 输出格式</source>
        <translation>vconv output formats</translation>
    </message>
    <message>
        <source>常用视频</source>
        <translation>Common video</translation>
    </message>
    <message>
        <source>高清视频</source>
        <translation>HD video</translation>
    </message>
    <message>
        <source>网络视频</source>
        <translation>Web video</translation>
    </message>
    <message>
        <source>光盘格式</source>
        <translation>Disc formats</translation>
    </message>
    <message>
        <source>手机</source>
        <translation>Phones</translation>
    </message>
    <message>
        <source>平板电脑</source>
        <translation>Tablets</translation>
    </message>
    <message>
        <source>便携播放器</source>
        <translation>Portable players</translation>
    </message>
    <message>
        <source>游戏机</source>
        <translation>Game consoles</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>MP4 视频 (H.264)</source>
        <translation>MP4 video (H.264)</translation>
    </message>
    <message>
        <source>H.264 视频和 AAC 音频的 MP4 文件，画质好，兼容绝大多数播放器和设备</source>
        <translation>MP4 file with H.264 video and AAC audio: good picture, plays on nearly every player and device</translation>
    </message>
    <message>
        <source>原始尺寸</source>
        <translation>Original size</translation>
    </message>
    <message>
        <source>原始帧率</source>
        <translation>Original frame rate</translation>
    </message>
    <message>
        <source>全屏拉伸</source>
        <translation>Stretch to fill</translation>
    </message>
    <message>
        <source>保持比例(加黑边)</source>
        <translation>Keep ratio (black bars)</translation>
    </message>
    <message>
        <source>保持比例(裁剪)</source>
        <translation>Keep ratio (crop)</translation>
    </message>
    <message>
        <source>原始比例</source>
        <translation>Original ratio</translation>
    </message>
    <message>
        <source>单声道</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>立体声</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>MP4 视频 (MPEG-4)</source>
        <translation>MP4 video (MPEG-4)</translation>
    </message>
    <message>
        <source>MPEG-4 视频和 AAC 音频的 MP4 文件，转换速度快，适合较老的播放器</source>
        <translation>MP4 file with MPEG-4 video and AAC audio: converts fast, suits older players</translation>
    </message>
    <message>
        <source>DivX 视频 (AVI)</source>
        <translation>DivX video (AVI)</translation>
    </message>
    <message>
        <source>DivX 编码的 AVI 文件，体积小画质好，适合电脑和 DVD 播放机</source>
        <translation>AVI file in DivX: small and good-looking, for computers and DVD players</translation>
    </message>
    <message>
        <source>Xvid 视频 (AVI)</source>
        <translation>Xvid video (AVI)</translation>
    </message>
    <message>
        <source>Xvid 编码的 AVI 文件，开源的 MPEG-4 编码，兼容性好</source>
        <translation>AVI file in Xvid, the open-source MPEG-4 encoder: plays almost everywhere</translation>
    </message>
    <message>
        <source>AVI 视频 (MS-MPEG4)</source>
        <translation>AVI video (MS-MPEG4)</translation>
    </message>
    <message>
        <source>微软 MPEG-4 编码的 AVI 文件，Windows 自带播放器可直接播放</source>
        <translation>AVI file in Microsoft MPEG-4: plays in the player that comes with Windows</translation>
    </message>
    <message>
        <source>MKV 视频 (H.264)</source>
        <translation>MKV video (H.264)</translation>
    </message>
    <message>
        <source>H.264 视频的 Matroska 文件，可选 AAC、AC3 或 Vorbis 音频</source>
        <translation>Matroska file with H.264 video, with AAC, AC3 or Vorbis audio</translation>
    </message>
    <message>
        <source>MOV 视频 (QuickTime)</source>
        <translation>MOV video (QuickTime)</translation>
    </message>
    <message>
        <source>QuickTime 格式的 MOV 文件，适合苹果电脑和视频编辑软件</source>
        <translation>MOV file in QuickTime format, for Apple computers and video editors</translation>
    </message>
    <message>
        <source>WMV 视频 (Windows Media)</source>
        <translation>WMV video (Windows Media)</translation>
    </message>
    <message>
        <source>Windows Media 视频文件，Windows 自带播放器可直接播放</source>
        <translation>Windows Media video file: plays in the player that comes with Windows</translation>
    </message>
    <message>
        <source>3GP 视频</source>
        <translation>3GP video</translation>
    </message>
    <message>
        <source>老式手机常用的 3GP 视频，H.263 或 MPEG-4 视频，体积很小</source>
        <translation>3GP video as older phones play it, H.263 or MPEG-4: very small</translation>
    </message>
    <message>
        <source>MPEG-1 视频</source>
        <translation>MPEG-1 video</translation>
    </message>
    <message>
        <source>MPEG-1 视频和 MP2 音频的 MPG 文件，几乎所有播放器都能播放</source>
        <translation>MPG file with MPEG-1 video and MP2 audio: plays on almost any player</translation>
    </message>
    <message>
        <source>MPEG-2 视频</source>
        <translation>MPEG-2 video</translation>
    </message>
    <message>
        <source>MPEG-2 视频的 MPG 文件，画质高，适合电视和 DVD 播放机</source>
        <translation>MPG file with MPEG-2 video: high quality, for TVs and DVD players</translation>
    </message>
    <message>
        <source>WebM 视频</source>
        <translation>WebM video</translation>
    </message>
    <message>
        <source>VP8 或 VP9 视频的 WebM 文件，网页浏览器可直接播放</source>
        <translation>WebM file with VP8 or VP9 video: plays straight in web browsers</translation>
    </message>
    <message>
        <source>OGV 视频 (Theora)</source>
        <translation>OGV video (Theora)</translation>
    </message>
    <message>
        <source>Theora 视频和 Vorbis 音频的 Ogg 文件，开放免费的格式</source>
        <translation>Ogg file with Theora video and Vorbis audio: an open, free format</translation>
    </message>
    <message>
        <source>RM 视频 (RealMedia)</source>
        <translation>RM video (RealMedia)</translation>
    </message>
    <message>
        <source>RealMedia 格式的 RM 文件，体积小，适合网络传播</source>
        <translation>RM file in RealMedia format: small, for sharing on the net</translation>
    </message>
    <message>
        <source>TS 视频 (MPEG-TS)</source>
        <translation>TS video (MPEG-TS)</translation>
    </message>
    <message>
        <source>H.264 视频的 MPEG 传输流文件，适合网络电视和机顶盒</source>
        <translation>MPEG transport stream with H.264 video, for IPTV and set-top boxes</translation>
    </message>
    <message>
        <source>高清 MP4 视频 (720p)</source>
        <translation>HD MP4 video (720p)</translation>
    </message>
    <message>
        <source>1280x720 的 H.264 高清视频，AAC 音频</source>
        <translation>1280x720 HD video in H.264, AAC audio</translation>
    </message>
    <message>
        <source>高清 MP4 视频 (1080p)</source>
        <translation>HD MP4 video (1080p)</translation>
    </message>
    <message>
        <source>1920x1080 的 H.264 全高清视频，AAC 音频</source>
        <translation>1920x1080 Full HD video in H.264, AAC audio</translation>
    </message>
    <message>
        <source>高清 MKV 视频 (720p)</source>
        <translation>HD MKV video (720p)</translation>
    </message>
    <message>
        <source>1280x720 的 H.264 高清 Matroska 视频</source>
        <translation>1280x720 HD Matroska video in H.264</translation>
    </message>
    <message>
        <source>高清 MKV 视频 (1080p)</source>
        <translation>HD MKV video (1080p)</translation>
    </message>
    <message>
        <source>1920x1080 的 H.264 全高清 Matroska 视频</source>
        <translation>1920x1080 Full HD Matroska video in H.264</translation>
    </message>
    <message>
        <source>高清 MKV 视频 (H.265)</source>
        <translation>HD MKV video (H.265)</translation>
    </message>
    <message>
        <source>H.265/HEVC 编码的 Matroska 视频，同等画质下体积只有 H.264 的一半左右</source>
        <translation>Matroska video in H.265/HEVC: about half the size of H.264 at the same quality</translation>
    </message>
    <message>
        <source>高清 MP4 视频 (H.265)</source>
        <translation>HD MP4 video (H.265)</translation>
    </message>
    <message>
        <source>H.265/HEVC 编码的 MP4 视频，适合新款电视和手机</source>
        <translation>MP4 video in H.265/HEVC, for newer TVs and phones</translation>
    </message>
    <message>
        <source>高清 MOV 视频 (720p)</source>
        <translation>HD MOV video (720p)</translation>
    </message>
    <message>
        <source>1280x720 的 H.264 高清 QuickTime 视频</source>
        <translation>1280x720 HD QuickTime video in H.264</translation>
    </message>
    <message>
        <source>高清 TS 视频 (1080p)</source>
        <translation>HD TS video (1080p)</translation>
    </message>
    <message>
        <source>1920x1080 的 H.264 高清传输流，AC3 音频</source>
        <translation>1920x1080 HD transport stream in H.264, AC3 audio</translation>
    </message>
    <message>
        <source>高清 WMV 视频 (720p)</source>
        <translation>HD WMV video (720p)</translation>
    </message>
    <message>
        <source>1280x720 的 Windows Media 高清视频</source>
        <translation>1280x720 HD Windows Media video</translation>
    </message>
    <message>
        <source>高清 WebM 视频 (720p)</source>
        <translation>HD WebM video (720p)</translation>
    </message>
    <message>
        <source>1280x720 的 VP9 高清视频，Opus 音频</source>
        <translation>1280x720 HD video in VP9, Opus audio</translation>
    </message>
    <message>
        <source>FLV 视频 (Flash)</source>
        <translation>FLV video (Flash)</translation>
    </message>
    <message>
        <source>网页 Flash 播放器使用的 FLV 视频</source>
        <translation>FLV video for Flash players on web pages</translation>
    </message>
    <message>
        <source>高质量 FLV 视频</source>
        <translation>High-quality FLV video</translation>
    </message>
    <message>
        <source>640x480 的高质量 FLV 视频，适合上传到视频网站</source>
        <translation>640x480 high-quality FLV video, for uploading to video sites</translation>
    </message>
    <message>
        <source>SWF 动画 (Flash)</source>
        <translation>SWF animation (Flash)</translation>
    </message>
    <message>
        <source>可以嵌入网页的 Flash 动画文件</source>
        <translation>Flash animation file to embed in web pages</translation>
    </message>
    <message>
        <source>网络分享 MP4 视频</source>
        <translation>MP4 video for sharing</translation>
    </message>
    <message>
        <source>上传到视频网站或分享给朋友，640x360 的 H.264 视频，体积小</source>
        <translation>For video sites or friends: 640x360 H.264 video, small</translation>
    </message>
    <message>
        <source>网页 WebM 视频 (VP8)</source>
        <translation>Web WebM video (VP8)</translation>
    </message>
    <message>
        <source>640x360 的 VP8 视频，适合 HTML5 网页播放</source>
        <translation>640x360 VP8 video, for HTML5 web pages</translation>
    </message>
    <message>
        <source>VCD 光盘</source>
        <translation>Video CD</translation>
    </message>
    <message>
        <source>刻录成 VCD 光盘，在 VCD/DVD 播放机上播放，输出 .mpg 文件</source>
        <translation>To burn on a Video CD for VCD/DVD players; writes an .mpg file</translation>
    </message>
    <message>
        <source>SVCD 光盘</source>
        <translation>Super Video CD</translation>
    </message>
    <message>
        <source>刻录成 SVCD 光盘，画质比 VCD 好，输出 .mpg 文件</source>
        <translation>To burn on a Super Video CD, better than VCD; writes an .mpg file</translation>
    </message>
    <message>
        <source>DVD 光盘</source>
        <translation>DVD</translation>
    </message>
    <message>
        <source>刻录成 DVD 光盘，在 DVD 播放机上播放，输出 .mpg 文件</source>
        <translation>To burn on a DVD for DVD players; writes an .mpg file</translation>
    </message>
    <message>
        <source>DVD 视频 (VOB)</source>
        <translation>DVD video (VOB)</translation>
    </message>
    <message>
        <source>放进 DVD 光盘的 VIDEO_TS 文件夹使用的 VOB 文件，MPEG-2 视频</source>
        <translation>VOB file for the VIDEO_TS folder of a DVD, MPEG-2 video</translation>
    </message>
    <message>
        <source>手机视频 (320x240)</source>
        <translation>Phone video (320x240)</translation>
    </message>
    <message>
        <source>在 2.8 英寸以下小屏手机上观看，320x240 的 H.264 视频</source>
        <translation>For phones with screens under 2.8 inches: 320x240 H.264 video</translation>
    </message>
    <message>
        <source>手机视频 (480x320)</source>
        <translation>Phone video (480x320)</translation>
    </message>
    <message>
        <source>在 3.5 英寸屏幕的手机上观看，480x320 的 H.264 视频</source>
        <translation>For phones with 3.5-inch screens: 480x320 H.264 video</translation>
    </message>
    <message>
        <source>手机视频 (800x480)</source>
        <translation>Phone video (800x480)</translation>
    </message>
    <message>
        <source>在 4 英寸左右屏幕的手机上观看，800x480 的 H.264 视频</source>
        <translation>For phones with screens of about 4 inches: 800x480 H.264 video</translation>
    </message>
    <message>
        <source>手机视频 (960x540)</source>
        <translation>Phone video (960x540)</translation>
    </message>
    <message>
        <source>在 4.3 英寸 qHD 屏幕的手机上观看，960x540 的 H.264 视频</source>
        <translation>For phones with 4.3-inch qHD screens: 960x540 H.264 video</translation>
    </message>
    <message>
        <source>高清手机视频 (1280x720)</source>
        <translation>HD phone video (1280x720)</translation>
    </message>
    <message>
        <source>在 4.7 到 5 英寸高清屏幕的手机上观看，1280x720 的 H.264 视频</source>
        <translation>For phones with 4.7- to 5-inch HD screens: 1280x720 H.264 video</translation>
    </message>
    <message>
        <source>全高清手机视频 (1920x1080)</source>
        <translation>Full HD phone video (1920x1080)</translation>
    </message>
    <message>
        <source>在 5.5 英寸以上全高清屏幕的手机上观看，1920x1080 的 H.264 视频</source>
        <translation>For phones with Full HD screens of 5.5 inches and more: 1920x1080 H.264 video</translation>
    </message>
    <message>
        <source>老式手机 3GP 视频 (176x144)</source>
        <translation>Older phone 3GP video (176x144)</translation>
    </message>
    <message>
        <source>在只能播放 3GP 的老式手机上观看，176x144 的 H.263 视频</source>
        <translation>For older phones that play only 3GP: 176x144 H.263 video</translation>
    </message>
    <message>
        <source>手机 3G2 视频</source>
        <translation>Phone 3G2 video</translation>
    </message>
    <message>
        <source>在 CDMA 手机上观看，320x240 的 MPEG-4 3G2 视频</source>
        <translation>For CDMA phones: 320x240 MPEG-4 video in 3G2</translation>
    </message>
    <message>
        <source>7 英寸平板电脑 (1024x600)</source>
        <translation>7-inch tablet (1024x600)</translation>
    </message>
    <message>
        <source>在 7 英寸平板电脑上观看，1024x600 的 H.264 视频</source>
        <translation>For 7-inch tablets: 1024x600 H.264 video</translation>
    </message>
    <message>
        <source>8 英寸平板电脑 (1280x800)</source>
        <translation>8-inch tablet (1280x800)</translation>
    </message>
    <message>
        <source>在 8 英寸平板电脑上观看，1280x800 的 H.264 视频</source>
        <translation>For 8-inch tablets: 1280x800 H.264 video</translation>
    </message>
    <message>
        <source>9.7 英寸平板电脑 (1024x768)</source>
        <translation>9.7-inch tablet (1024x768)</translation>
    </message>
    <message>
        <source>在 9.7 英寸 4:3 屏幕的平板电脑上观看，1024x768 的 H.264 视频</source>
        <translation>For tablets with 9.7-inch 4:3 screens: 1024x768 H.264 video</translation>
    </message>
    <message>
        <source>10 英寸平板电脑 (1280x800)</source>
        <translation>10-inch tablet (1280x800)</translation>
    </message>
    <message>
        <source>在 10 英寸宽屏平板电脑上观看，1280x800 的 H.264 视频</source>
        <translation>For 10-inch widescreen tablets: 1280x800 H.264 video</translation>
    </message>
    <message>
        <source>高清平板电脑 (1920x1080)</source>
        <translation>HD tablet (1920x1080)</translation>
    </message>
    <message>
        <source>在全高清屏幕的平板电脑上观看，1920x1080 的 H.264 视频</source>
        <translation>For tablets with Full HD screens: 1920x1080 H.264 video</translation>
    </message>
    <message>
        <source>MP4 播放器 (AVI, 320x240)</source>
        <translation>MP4 player (AVI, 320x240)</translation>
    </message>
    <message>
        <source>在普通 MP4 播放器上观看，320x240 的 Xvid AVI 视频</source>
        <translation>For ordinary MP4 players: 320x240 Xvid AVI video</translation>
    </message>
    <message>
        <source>小屏 MP4 播放器 (AVI, 160x128)</source>
        <translation>Small-screen MP4 player (AVI, 160x128)</translation>
    </message>
    <message>
        <source>在 1.8 英寸小屏幕的 MP4 播放器上观看，160x128 的 AVI 视频</source>
        <translation>For MP4 players with small 1.8-inch screens: 160x128 AVI video</translation>
    </message>
    <message>
        <source>MP5 播放器 (MP4, 480x272)</source>
        <translation>MP5 player (MP4, 480x272)</translation>
    </message>
    <message>
        <source>在 4.3 英寸屏幕的 MP5 播放器上观看，480x272 的 H.264 视频</source>
        <translation>For MP5 players with 4.3-inch screens: 480x272 H.264 video</translation>
    </message>
    <message>
        <source>便携媒体播放器 (M4V, 640x480)</source>
        <translation>Portable media player (M4V, 640x480)</translation>
    </message>
    <message>
        <source>在苹果格式的便携播放器上观看，640x480 的 H.264 M4V 视频</source>
        <translation>For portable players in Apple's format: 640x480 H.264 M4V video</translation>
    </message>
    <message>
        <source>WMV 播放器 (320x240)</source>
        <translation>WMV player (320x240)</translation>
    </message>
    <message>
        <source>在支持 Windows Media 的便携播放器上观看，320x240 的 WMV 视频</source>
        <translation>For portable players that play Windows Media: 320x240 WMV video</translation>
    </message>
    <message>
        <source>掌上游戏机视频 (480x272)</source>
        <translation>Handheld console video (480x272)</translation>
    </message>
    <message>
        <source>在掌上游戏机上观看，480x272 的 H.264 MP4 视频</source>
        <translation>For handheld game consoles: 480x272 H.264 MP4 video</translation>
    </message>
    <message>
        <source>家用游戏机高清视频 (1080p)</source>
        <translation>Home console HD video (1080p)</translation>
    </message>
    <message>
        <source>在家用游戏机上观看，1920x1080 的 H.264 全高清视频</source>
        <translation>For home game consoles: 1920x1080 Full HD H.264 video</translation>
    </message>
    <message>
        <source>家用游戏机视频 (720p)</source>
        <translation>Home console video (720p)</translation>
    </message>
    <message>
        <source>在家用游戏机上观看，1280x720 的 H.264 高清视频</source>
        <translation>For home game consoles: 1280x720 HD H.264 video</translation>
    </message>
    <message>
        <source>游戏机 WMV 视频 (720p)</source>
        <translation>Console WMV video (720p)</translation>
    </message>
    <message>
        <source>在支持 Windows Media 的家用游戏机上观看，1280x720 的 WMV 视频</source>
        <translation>For home game consoles that play Windows Media: 1280x720 WMV video</translation>
    </message>
    <message>
        <source>游戏机 MPEG-2 视频 (640x480)</source>
        <translation>Console MPEG-2 video (640x480)</translation>
    </message>
    <message>
        <source>在播放 MPG 文件的老式家用游戏机上观看，640x480 的 MPEG-2 视频</source>
        <translation>For older home game consoles that play MPG files: 640x480 MPEG-2 video</translation>
    </message>
    <message>
        <source>小屏掌机视频 (400x240)</source>
        <translation>Small-screen handheld video (400x240)</translation>
    </message>
    <message>
        <source>在小屏幕的掌上游戏机上观看，400x240 的 MPEG-4 AVI 视频</source>
        <translation>For handheld game consoles with small screens: 400x240 MPEG-4 AVI video</translation>
    </message>
    <message>
        <source>MP3 音频</source>
        <translation>MP3 audio</translation>
    </message>
    <message>
        <source>最常用的音频格式，所有播放器都能播放</source>
        <translation>The most common audio format: plays on every player</translation>
    </message>
    <message>
        <source>AAC 音频</source>
        <translation>AAC audio</translation>
    </message>
    <message>
        <source>ADTS 格式的 AAC 音频，同等音质下比 MP3 体积更小</source>
        <translation>AAC audio in ADTS format: smaller than MP3 at the same quality</translation>
    </message>
    <message>
        <source>M4A 音频</source>
        <translation>M4A audio</translation>
    </message>
    <message>
        <source>MP4 容器的 AAC 音频，适合苹果设备和手机</source>
        <translation>AAC audio in an MP4 container, for Apple devices and phones</translation>
    </message>
    <message>
        <source>WAV 音频 (无损)</source>
        <translation>WAV audio (lossless)</translation>
    </message>
    <message>
        <source>未压缩的 PCM 音频，音质无损，体积大</source>
        <translation>Uncompressed PCM audio: lossless, large</translation>
    </message>
    <message>
        <source>原始采样率</source>
        <translation>Original sample rate</translation>
    </message>
    <message>
        <source>FLAC 音频 (无损)</source>
        <translation>FLAC audio (lossless)</translation>
    </message>
    <message>
        <source>无损压缩的音频，音质与原始相同，体积约为 WAV 的一半</source>
        <translation>Losslessly compressed audio: sounds as the original, about half the size of WAV</translation>
    </message>
    <message>
        <source>OGG Vorbis 音频</source>
        <translation>OGG Vorbis audio</translation>
    </message>
    <message>
        <source>开放免费的 Vorbis 音频，音质好</source>
        <translation>Open, free Vorbis audio of good quality</translation>
    </message>
    <message>
        <source>Opus 音频</source>
        <translation>Opus audio</translation>
    </message>
    <message>
        <source>新一代的 Opus 音频，低码率下音质出色，适合语音和网络</source>
        <translation>The newer Opus audio: sounds fine at low bitrates, for speech and the net</translation>
    </message>
    <message>
        <source>WMA 音频</source>
        <translation>WMA audio</translation>
    </message>
    <message>
        <source>Windows Media 音频，Windows 自带播放器可直接播放</source>
        <translation>Windows Media audio: plays in the player that comes with Windows</translation>
    </message>
    <message>
        <source>AC3 音频 (杜比数字)</source>
        <translation>AC3 audio (Dolby Digital)</translation>
    </message>
    <message>
        <source>杜比数字音频，适合家庭影院</source>
        <translation>Dolby Digital audio, for home theatre</translation>
    </message>
    <message>
        <source>MP2 音频</source>
        <translation>MP2 audio</translation>
    </message>
    <message>
        <source>MPEG-1 Layer II 音频，适合广播和 VCD</source>
        <translation>MPEG-1 Layer II audio, for broadcast and Video CD</translation>
    </message>
</context>
<context>
    <name>media</name>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>转换不完整: 源文件只有 %1 秒 / %2 秒</source>
        <translation>Conversion incomplete: the source file holds only %1 s of %2 s</translation>
    </message>
</context>
</TS>
