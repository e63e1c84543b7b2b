<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>TAllParamsFrm</name>
    <message>
        <source>详细转换参数设置</source>
        <translation>Detailed Settings</translation>
    </message>
    <message>
        <source> 一般设置</source>
        <translation> General</translation>
    </message>
    <message>
        <source> 视频设置</source>
        <translation> Video</translation>
    </message>
    <message>
        <source> 音频设置</source>
        <translation> Audio</translation>
    </message>
    <message>
        <source> 标签数据设置</source>
        <translation> Tags</translation>
    </message>
</context>
<context>
    <name>TCtrlPanelFrm</name>
    <message>
        <source>路径不存在或发生错误!</source>
        <translation>The folder does not exist or cannot be used!</translation>
    </message>
    <message>
        <source>选择转换方案:</source>
        <translation>Profile:</translation>
    </message>
    <message>
        <source>选择转换方案</source>
        <translation>Choose Profile</translation>
    </message>
    <message>
        <source>输出文件目录:</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开输出文件目录</source>
        <translation>Open the output folder</translation>
    </message>
    <message>
        <source>系统操作日志</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>点击查看日志详情</source>
        <translation>Show the whole log</translation>
    </message>
    <message>
        <source>请为媒体文件选择转换方案</source>
        <translation>Choose a profile for the media files</translation>
    </message>
    <message>
        <source>总进度 %1%   已用 %2   剩余 %3</source>
        <translation>Total %1%   Elapsed %2   Remaining %3</translation>
    </message>
    <message>
        <source>选择输出文件目录</source>
        <translation>Choose the output folder</translation>
    </message>
</context>
<context>
    <name>TEffectForm</name>
    <message>
        <source>编辑影片效果</source>
        <translation>Edit Effects</translation>
    </message>
    <message>
        <source>视频预览区</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>视频编辑区</source>
        <translation>Editing area</translation>
    </message>
    <message>
        <source>实际影片效果根据不同分辨率而定</source>
        <translation>The actual effect depends on the output resolution</translation>
    </message>
    <message>
        <source>  时长编辑  </source>
        <translation>  Trim  </translation>
    </message>
    <message>
        <source>  图像剪辑  </source>
        <translation>  Crop  </translation>
    </message>
    <message>
        <source>  水印效果  </source>
        <translation>  Watermark  </translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>清除所有特效</source>
        <translation>Clear All Effects</translation>
    </message>
    <message>
        <source>提示: 您可以拖动和缩放 [视频编辑区] 的蓝色框体以此来更改视频图像的大小和边距, 在视频预览区可以看到更改后的效果.</source>
        <translation>Tip: drag and resize the blue frame in the [Editing area] to change the picture&apos;s size and margins; the preview shows the result.</translation>
    </message>
    <message>
        <source>上边距(%)：</source>
        <translation>Top (%):</translation>
    </message>
    <message>
        <source>左边距(%)：</source>
        <translation>Left (%):</translation>
    </message>
    <message>
        <source>右边距(%)：</source>
        <translation>Right (%):</translation>
    </message>
    <message>
        <source>下边距(%)：</source>
        <translation>Bottom (%):</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>重置图像</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>暂停/恢复</source>
        <translation>Pause/Resume</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>设置起始时间点</source>
        <translation>Set Start</translation>
    </message>
    <message>
        <source>设置结束时间点</source>
        <translation>Set End</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>提示: 您可以在影片的播放进度中点击 [设置开时间点] 和 [结束时间点] 来设定影片时长.</source>
        <translation>Tip: while playing, click [Set Start] and [Set End] to choose the part to keep.</translation>
    </message>
    <message>
        <source>开始时间点：</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>结束时间点：</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>重置时长</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>示例水印文字</source>
        <translation>Sample watermark</translation>
    </message>
    <message>
        <source>在输出视频中使用水印效果 (当前版本暂不支持颜色预览和 [视频预览区] 预览)</source>
        <translation>Put a watermark on the output video (color and the [Preview] are not previewed yet)</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>设置文字样式</source>
        <translation>Set the text style</translation>
    </message>
    <message>
        <source>上边距：</source>
        <translation>Top:</translation>
    </message>
    <message>
        <source>左边距：</source>
        <translation>Left:</translation>
    </message>
    <message>
        <source>重置水印</source>
        <translation>Reset</translation>
    </message>
</context>
<context>
    <name>TFloatConvertForm</name>
    <message>
        <source>转换分类</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>上一项</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一项</source>
        <translation>Next</translation>
    </message>
</context>
<context>
    <name>TFontColorDialog</name>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>颜色...</source>
        <translation>Color...</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
</context>
<context>
    <name>TItmDetailFM</name>
    <message>
        <source>媒体文件信息</source>
        <translation>Media Information</translation>
    </message>
    <message>
        <source>暂无信息</source>
        <translation>No information</translation>
    </message>
</context>
<context>
    <name>TLoadFm</name>
    <message>
        <source>视频转换</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>vconv 媒体格式转换</source>
        <translation>vconv media converter</translation>
    </message>
    <message>
        <source>正在初始化数据, 请稍候...</source>
        <translation>Loading, please wait...</translation>
    </message>
</context>
<context>
    <name>TLogWindowFM</name>
    <message>
        <source>日志详情</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>查看日志...</source>
        <translation>Show Log...</translation>
    </message>
</context>
<context>
    <name>TMainApp</name>
    <message>
        <source>vconv 视频转换器</source>
        <translation>vconv Video Converter</translation>
    </message>
    <message>
        <source>所有媒体文件</source>
        <translation>All Media Files</translation>
    </message>
    <message>
        <source>视频文件</source>
        <translation>Video Files</translation>
    </message>
    <message>
        <source>音频文件</source>
        <translation>Audio Files</translation>
    </message>
    <message>
        <source>图片文件</source>
        <translation>Picture Files</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All Files</translation>
    </message>
    <message>
        <source>确认所有转换停止后关闭窗体!
请停止所有转换中的任务然后重试.</source>
        <translation>The window closes only when no conversion is running!
Please stop all conversions and try again.</translation>
    </message>
    <message>
        <source>确定要停止所有转换中的任务吗？</source>
        <translation>Stop all running conversions?</translation>
    </message>
    <message>
        <source>“%1”正在转换，不能移除。
请先停止转换再移除。</source>
        <translation>&quot;%1&quot; is being converted and cannot be removed.
Stop the conversion first.</translation>
    </message>
    <message>
        <source>添加文件...</source>
        <translation>Add Files...</translation>
    </message>
    <message>
        <source>添加文件(s)</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>添加文件目录...</source>
        <translation>Add Folder...</translation>
    </message>
    <message>
        <source>移除所选项</source>
        <translation>Remove Selected</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>选择所有项目</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>取消全部选择</source>
        <translation>Select None</translation>
    </message>
    <message>
        <source>开始转换所选项目</source>
        <translation>Convert Selected</translation>
    </message>
    <message>
        <source>开始转换所选项</source>
        <translation>Convert the selected files</translation>
    </message>
    <message>
        <source>暂停转换</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止转换</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>系统设置...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>媒体剪辑</source>
        <translation>Trim and Crop</translation>
    </message>
    <message>
        <source>编辑影片效果</source>
        <translation>Edit Effects</translation>
    </message>
    <message>
        <source>合并媒体</source>
        <translation>Join Media</translation>
    </message>
    <message>
        <source>链接所选文件[暂未开放]</source>
        <translation>Join the selected files [not available yet]</translation>
    </message>
    <message>
        <source>编辑特效</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>影片效果</source>
        <translation>Video effects</translation>
    </message>
    <message>
        <source>增加转换方案</source>
        <translation>Add Profile</translation>
    </message>
    <message>
        <source>追加转换方案[暂未开放]</source>
        <translation>Add another profile [not available yet]</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About</translation>
    </message>
    <message>
        <source>在线帮助</source>
        <translation>Online Help</translation>
    </message>
    <message>
        <source>客户反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>转换(&amp;C)</source>
        <translation>&amp;Convert</translation>
    </message>
    <message>
        <source>转换后动作</source>
        <translation>When Done</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>打开输出目录</source>
        <translation>Open Output Folder</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Shut Down</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>界面皮肤</source>
        <translation>Skin</translation>
    </message>
    <message>
        <source>查看输出目录</source>
        <translation>Show Output Folder</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>%1 (空格)</source>
        <translation>%1 (Space)</translation>
    </message>
</context>
<context>
    <name>TParamAudioFrm</name>
    <message>
        <source>音频编码器:</source>
        <translation>Codec:</translation>
    </message>
    <message>
        <source>采样率:</source>
        <translation>Sampling:</translation>
    </message>
    <message>
        <source>码率:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>声道:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>音量:</source>
        <translation>Volume:</translation>
    </message>
</context>
<context>
    <name>TParamCommenFrm</name>
    <message>
        <source>文件扩展名:</source>
        <translation>Extension:</translation>
    </message>
    <message>
        <source>开始时间:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>结束时间:</source>
        <translation>End:</translation>
    </message>
</context>
<context>
    <name>TParamVideoFrm</name>
    <message>
        <source>视频编码器:</source>
        <translation>Codec:</translation>
    </message>
    <message>
        <source>视频分辨率:</source>
        <translation>Frame size:</translation>
    </message>
    <message>
        <source>比特率:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>帧率:</source>
        <translation>Frame rate:</translation>
    </message>
    <message>
        <source>缩放模式:</source>
        <translation>Scaling:</translation>
    </message>
    <message>
        <source>宽高比:</source>
        <translation>Aspect:</translation>
    </message>
</context>
<context>
    <name>TPlayControlFrm</name>
    <message>
        <source>视频预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>原始比例</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>适应屏幕</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>4:3 视图</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>16:9 视图</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>1.85:1 视图</source>
        <translation>1.85:1</translation>
    </message>
    <message>
        <source>2.35:1 视图</source>
        <translation>2.35:1</translation>
    </message>
    <message>
        <source>无视频</source>
        <translation>No video</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>视频截图</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>无法保存截图 %1: %2</source>
        <translation>Cannot save the snapshot %1: %2</translation>
    </message>
    <message>
        <source>截图成功: %1</source>
        <translation>Snapshot saved: %1</translation>
    </message>
</context>
<context>
    <name>TQuickParamsFrm</name>
    <message>
        <source>未选择方案</source>
        <translation>No profile chosen</translation>
    </message>
    <message>
        <source>高(输出文件大)</source>
        <translation>High (larger file)</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>低(输出文件小)</source>
        <translation>Low (smaller file)</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>快速参数设置</source>
        <translation>Quick Settings</translation>
    </message>
    <message>
        <source>当前选择的转换方案</source>
        <translation>Current profile</translation>
    </message>
    <message>
        <source>显示比例:</source>
        <translation>Aspect ratio:</translation>
    </message>
    <message>
        <source>屏幕大小:</source>
        <translation>Frame size:</translation>
    </message>
    <message>
        <source>视频质量:</source>
        <translation>Video quality:</translation>
    </message>
    <message>
        <source>音频质量:</source>
        <translation>Audio quality:</translation>
    </message>
</context>
<context>
    <name>TToolBarFrm</name>
    <message>
        <source>感谢您使用 vconv 系列视频转换软件！</source>
        <translation>Thank you for using vconv!</translation>
    </message>
    <message>
        <source>小提示：按住[Ctrl]或[Shift]可同时选中多个文件进行批量设置和转换</source>
        <translation>Tip: hold [Ctrl] or [Shift] to select several files at once</translation>
    </message>
</context>
<context>
    <name>TVConvApplication</name>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>TVideoListFrm</name>
    <message>
        <source> 预览</source>
        <translation> Preview</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>总计时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>转换方案</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>输出大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>正在添加文件: %1/%2</source>
        <translation>Adding files: %1/%2</translation>
    </message>
    <message>
        <source>添加文件完成: %1 个文件, 添加了 %2 个</source>
        <translation>Files added: %2 of %1</translation>
    </message>
    <message>
        <source>打开转换后的文件</source>
        <translation>Open Converted File</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation>Open Containing Folder</translation>
    </message>
    <message>
        <source>转换中的任务尚未结束,请稍后再试</source>
        <translation>Conversions are still ending, please try again shortly</translation>
    </message>
    <message>
        <source>没有可以转换的任务</source>
        <translation>Nothing to convert</translation>
    </message>
    <message>
        <source>***文件打开失败: %1</source>
        <translation>***Cannot open the file: %1</translation>
    </message>
    <message>
        <source>***不能进行转换, 错误: %1</source>
        <translation>***Cannot convert, error: %1</translation>
    </message>
    <message>
        <source>%1: 转换完成 (%2 秒)</source>
        <translation>%1: converted (%2 s)</translation>
    </message>
    <message>
        <source>%1: 转换失败: %2</source>
        <translation>%1: failed: %2</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>%1: 已终止</source>
        <translation>%1: stopped</translation>
    </message>
    <message>
        <source>开始转换: %1 个文件</source>
        <translation>Converting %1 file(s)</translation>
    </message>
    <message>
        <source>正在转换媒体文件</source>
        <translation>Converting media files</translation>
    </message>
    <message>
        <source>转换结束: 成功 %1 个, 失败 %2 个, 已终止 %3 个</source>
        <translation>Done: %1 converted, %2 failed, %3 stopped</translation>
    </message>
    <message>
        <source>转换结束: 成功 %1 个, 失败 %2 个</source>
        <translation>Done: %1 converted, %2 failed</translation>
    </message>
    <message>
        <source>, 不完整 %1 个</source>
        <translation>, %1 incomplete</translation>
    </message>
    <message>
        <source>警告 </source>
        <translation>Warning </translation>
    </message>
    <message>
        <source>错误 </source>
        <translation>Error </translation>
    </message>
</context>
<context>
    <name>TVidoeItemFrm</name>
    <message>
        <source>编辑特效</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>点击查看媒体信息</source>
        <translation>Show media information</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>[未知]</source>
        <translation>[Unknown]</translation>
    </message>
    <message>
        <source>选择转换方案</source>
        <translation>Choose Profile</translation>
    </message>
    <message>
        <source>请选择转换方案</source>
        <translation>Choose a profile</translation>
    </message>
    <message>
        <source>未转换</source>
        <translation>Not converted</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>查看特效</source>
        <translation>Show Effects</translation>
    </message>
    <message>
        <source>转换完成</source>
        <translation>Converted</translation>
    </message>
    <message>
        <source>转换中...</source>
        <translation>Converting...</translation>
    </message>
    <message>
        <source>暂停中</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>已终止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>正在终止...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>发生错误!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>%1 / 剩余 %2</source>
        <translation>%1 / %2 left</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>转换失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>转换失败: %1</source>
        <translation>Failed: %1</translation>
    </message>
</context>
<context>
    <name>UnitLinks</name>
    <message>
        <source>无法打开:
%1

没有找到可以打开它的程序。</source>
        <translation>Cannot open:
%1

No program was found to open it.</translation>
    </message>
</context>
<context>
    <name>UnitMediaProbe</name>
    <message>
        <source>顺时针 %1°</source>
        <translation>%1° clockwise</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>显示尺寸: %1</source>
        <translation>Display size: %1</translation>
    </message>
    <message>
        <source>旋转: %1</source>
        <translation>Rotation: %1</translation>
    </message>
    <message>
        <source>***解码出现错误: %1</source>
        <translation>***Decoding error: %1</translation>
    </message>
    <message>
        <source>***添加到位图失败, 错误: %1</source>
        <translation>***Cannot make the thumbnail, error: %1</translation>
    </message>
</context>
<context>
    <name>UnitOptionBuilder</name>
    <message>
        <source>***%1: 画面尺寸 &quot;%2&quot; 无法识别, 不进行裁剪</source>
        <translation>***%1: unknown picture size &quot;%2&quot;, not cropped</translation>
    </message>
</context>
<context>
    <name>UnitWaterMarkStamp</name>
    <message>
        <source>***%1: 画面尺寸 &quot;%2&quot; 无法识别, 不添加水印</source>
        <translation>***%1: unknown picture size &quot;%2&quot;, no watermark</translation>
    </message>
</context>
<context>
    <name>VideoListPictures</name>
    <message>
        <source>1. 点击&quot;添加文件&quot;按钮, 添加需要转换的媒体文件</source>
        <translation>1. Click &quot;Add Files&quot; to add the media files to convert</translation>
    </message>
    <message>
        <source>2. 选中文件, 在&quot;转换方案&quot;中选择输出格式</source>
        <translation>2. Select files and choose the output format under &quot;Profile&quot;</translation>
    </message>
    <message>
        <source>3. 选中文件, 点击&quot;特效&quot;按钮进行编辑、剪切、截取或添加水印</source>
        <translation>3. Select files and click &quot;Effects&quot; to trim, crop or add a watermark</translation>
    </message>
    <message>
        <source>4. 点击&quot;转换&quot;按钮开始转换</source>
        <translation>4. Click &quot;Convert&quot; to start</translation>
    </message>
    <message>
        <source>视频 · 音频 · 图片  一键转换</source>
        <translation>Video · Audio · Pictures  One-Click Conversion</translation>
    </message>
</context>
</TS>
