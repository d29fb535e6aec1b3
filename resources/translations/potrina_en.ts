<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ja_JP">
<context>
    <name>HotKeys</name>
    <message>
        <source>ポトリナを呼び出す</source>
        <translation>Bring up Potrina</translation>
    </message>
</context>
<context>
    <name>AboutPage</name>
    <message>
        <source>ポトリナ</source>
        <translation>Potrina</translation>
    </message>
    <message>
        <source>ポトリナ開発チーム</source>
        <translation>The Potrina team</translation>
    </message>
    <message>
        <source>メールしてね。</source>
        <translation>Mail us.</translation>
    </message>
    <message>
        <source>こちらでも良いです。</source>
        <translation>Or here.</translation>
    </message>
    <message>
        <source>ＨＰはこちらです。</source>
        <translation>Home page</translation>
    </message>
</context>
<context>
    <name>FolderDialog</name>
    <message>
        <source>フォルダー選択</source>
        <translation>Choose a folder</translation>
    </message>
</context>
<context>
    <name>LineStyle</name>
    <message>
        <source>実線</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>破線</source>
        <translation>Dashed</translation>
    </message>
    <message>
        <source>点線</source>
        <translation>Dotted</translation>
    </message>
    <message>
        <source>一点鎖線</source>
        <translation>Dash-dot</translation>
    </message>
    <message>
        <source>二点鎖線</source>
        <translation>Dash-dot-dot</translation>
    </message>
</context>
<context>
    <name>MarkerPalette</name>
    <message>
        <source>濃い水色</source>
        <translation>Dark cyan</translation>
    </message>
    <message>
        <source>薄い青色</source>
        <translation>Light blue</translation>
    </message>
    <message>
        <source>濃い青色</source>
        <translation>Dark blue</translation>
    </message>
    <message>
        <source>薄い水色</source>
        <translation>Light cyan</translation>
    </message>
    <message>
        <source>薄い紫色</source>
        <translation>Light purple</translation>
    </message>
    <message>
        <source>薄い薄い紫色</source>
        <translation>Pale purple</translation>
    </message>
    <message>
        <source>薄い緑色</source>
        <translation>Light green</translation>
    </message>
    <message>
        <source>薄い黄色</source>
        <translation>Light yellow</translation>
    </message>
    <message>
        <source>薄い薄い黄色</source>
        <translation>Pale yellow</translation>
    </message>
    <message>
        <source>薄い赤色</source>
        <translation>Light red</translation>
    </message>
    <message>
        <source>薄い薄い赤色</source>
        <translation>Pale red</translation>
    </message>
    <message>
        <source>薄いネズミ色</source>
        <translation>Light grey</translation>
    </message>
    <message>
        <source>薄いねずみ色</source>
        <translation>Light grey</translation>
    </message>
    <message>
        <source>濃いネズミ色</source>
        <translation>Dark grey</translation>
    </message>
    <message>
        <source>濃いねずみ色</source>
        <translation>Dark grey</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>ファイル %1 を作成できません</source>
        <translation>Cannot create the file %1</translation>
    </message>
    <message>
        <source>ファイル %1 は開けません</source>
        <translation>Cannot open the file %1</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>不正なファイル名です</source>
        <translation>Invalid file name</translation>
    </message>
    <message>
        <source>オープンしたファイルが多すぎます</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>ファイルへのアクセスが拒否されました</source>
        <translation>Access to the file was denied</translation>
    </message>
    <message>
        <source>I/O エラー (%1)</source>
        <translation>I/O error (%1)</translation>
    </message>
    <message>
        <source>JPEG エラー #%1</source>
        <translation>JPEG error #%1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>&apos;%1&apos; is not a whole number</translation>
    </message>
    <message>
        <source>この画面の画素の形式（深さ %1、%2 ビット）は読み取れません</source>
        <translation>Cannot read the pixels of this screen (depth %1, %2 bits per pixel)</translation>
    </message>
    <message>
        <source>画面を取り込めません</source>
        <translation>Cannot capture the screen</translation>
    </message>
    <message>
        <source>デスクトップが画面の取り込みを許可しませんでした</source>
        <translation>The desktop did not allow Potrina to capture the screen</translation>
    </message>
    <message>
        <source>デスクトップが画面の取り込みに応答しません</source>
        <translation>The desktop did not answer the request to capture the screen</translation>
    </message>
    <message>
        <source>画面（モニター）が見つかりません。画面がつながると、その画面を覆います</source>
        <translation>No monitor was found. Potrina will cover the first monitor that is connected</translation>
    </message>
    <message>
        <source>Wayland のセッションではデスクトップを写し取れません。X11 のセッションで起動してください（QT_QPA_PLATFORM=xcb を指定すれば、このまま起動します）</source>
        <translation>Potrina cannot capture the desktop in a Wayland session. Please log in to an X11 session (or set QT_QPA_PLATFORM=xcb to start anyway)</translation>
    </message>
    <message>
        <source>この Wayland のデスクトップは画面を写し取る手段を提供していません。X11 のセッションで起動してください</source>
        <translation>This Wayland desktop offers no way to capture the screen. Please log in to an X11 session</translation>
    </message>
    <message>
        <source>設定ファイル %1 は 1 MiB を超えているので読みません。既定の設定で起動し、このファイルには書き込みません</source>
        <translation>The settings file %1 is larger than 1 MiB, so it was not read. Potrina starts with the default settings and will not write to this file</translation>
    </message>
    <message>
        <source>%1 に書き込めません</source>
        <translation>Cannot write to %1</translation>
    </message>
    <message>
        <source>

それでも終了しますか？</source>
        <translation>

Exit anyway?</translation>
    </message>
    <message>
        <source>通知領域（トレイ）がないため、常駐中のアイコンは出ません。戻るときはホットキー %1 を押すか、ポトリナをもう一度起動してください</source>
        <translation>There is no notification area (tray), so no icon shows while Potrina waits. To bring it back, press the hot key %1 or start Potrina again</translation>
    </message>
    <message>
        <source>通知領域（トレイ）がないため、常駐中のアイコンは出ません。戻るときは、デスクトップのキーボード設定で potrina --toggle を割り当てたキーを押すか、ポトリナをもう一度起動してください</source>
        <translation>There is no notification area (tray), so no icon shows while Potrina waits. To bring it back, press the key you bound to potrina --toggle in your desktop&apos;s keyboard settings, or start Potrina again</translation>
    </message>
    <message>
        <source>通知領域（トレイ）もホットキーもないため、常駐すると、ポトリナをもう一度起動するまで戻れません。

常駐しますか？</source>
        <translation>There is no notification area (tray) and no hot key, so once hidden, Potrina comes back only when you start it again.

Hide it anyway?</translation>
    </message>
    <message>
        <source>設定ファイル %1 の次の値は読み取れません:
%2
これらのキーは既定の値を使います。ファイルの記述は、値を変更するまでそのまま残します</source>
        <translation>These values in the settings file %1 cannot be read:
%2
Those keys take their default values; the file keeps their text as written until the value is changed</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>Not a regular file</translation>
    </message>
    <message>
        <source>[%1] %2 の値は書き込めない形です</source>
        <translation>The value of [%1] %2 cannot be stored in the file</translation>
    </message>
    <message>
        <source>ヘルプを表示できません。%1 をブラウザーで開いてください</source>
        <translation>Cannot show the help. Open %1 in a web browser</translation>
    </message>
</context>
<context>
    <name>Potrina</name>
    <message>
        <source>ポトリナ</source>
        <translation>Potrina</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>SettingsPages</name>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>ペンの設定</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>各種設定</source>
        <translation>General</translation>
    </message>
    <message>
        <source>フォントの設定</source>
        <translation>Font</translation>
    </message>
</context>
<context>
    <name>potrina::EraserBlock</name>
    <message>
        <source>２倍にする</source>
        <translation>Double Size</translation>
    </message>
    <message>
        <source>消しゴム</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>元のサイズに戻す</source>
        <translation>Original Size</translation>
    </message>
</context>
<context>
    <name>potrina::OverlayMenu</name>
    <message>
        <source>ポトリナの設定</source>
        <translation>Potrina Settings</translation>
    </message>
    <message>
        <source>色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>消しゴム</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>やり直す</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>初期画面にする</source>
        <translation>Clear Annotations</translation>
    </message>
    <message>
        <source>常駐する</source>
        <translation>Stay in Tray</translation>
    </message>
    <message>
        <source>ポトリナの終了</source>
        <translation>Exit Potrina</translation>
    </message>
</context>
<context>
    <name>potrina::SettingsDialog</name>
    <message>
        <source>ポトリナの設定</source>
        <translation>Potrina Settings</translation>
    </message>
</context>
<context>
    <name>potrina::SettingsFontPage</name>
    <message>
        <source>フォントサイズ</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>フォントの種類</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>フォントカラー</source>
        <translation>Font colour</translation>
    </message>
    <message>
        <source>フォントの色</source>
        <translation>Font colour</translation>
    </message>
    <message>
        <source>影の色</source>
        <translation>Shadow colour</translation>
    </message>
    <message>
        <source>ポトリナ</source>
        <translation>Potrina</translation>
    </message>
</context>
<context>
    <name>potrina::SettingsPenPage</name>
    <message>
        <source>透明マーカーを使う</source>
        <translation>Use the transparent marker</translation>
    </message>
    <message>
        <source>カラーの設定</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>ペンの太さ</source>
        <translation>Pen width</translation>
    </message>
    <message>
        <source>線の種類</source>
        <translation>Line style</translation>
    </message>
    <message>
        <source>(注）実線以外の選択肢は線が</source>
        <translation>(Note) Any style but solid</translation>
    </message>
    <message>
        <source>１になります。</source>
        <translation>draws 1 pixel wide.</translation>
    </message>
    <message>
        <source>透明ペンの色の設定</source>
        <translation>Marker colour</translation>
    </message>
</context>
<context>
    <name>potrina::SettingsVariousPage</name>
    <message>
        <source>デスクトップの設定で</source>
        <translation>Set in your desktop</translation>
    </message>
    <message>
        <source>Wayland では、デスクトップのキーボード設定で potrina --toggle をキーに割り当ててください</source>
        <translation>On Wayland, bind a key to potrina --toggle in your desktop&apos;s keyboard settings</translation>
    </message>
    <message>
        <source>終了時の画面を保存する。</source>
        <translation>Save the screen on exit.</translation>
    </message>
    <message>
        <source>常駐前の画面を保存する。</source>
        <translation>Save it before hiding.</translation>
    </message>
    <message>
        <source>画像フォーマット</source>
        <translation>Picture format</translation>
    </message>
    <message>
        <source>JPEGファイル</source>
        <translation>JPEG file</translation>
    </message>
    <message>
        <source>BMPファイル</source>
        <translation>BMP file</translation>
    </message>
    <message>
        <source>PNGファイル</source>
        <translation>PNG file</translation>
    </message>
    <message>
        <source>縦</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>横</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>デフォルト</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>消しゴムのサイズ</source>
        <translation>Eraser size</translation>
    </message>
    <message>
        <source>常駐する時のホットキー</source>
        <translation>Hot key from the tray</translation>
    </message>
    <message>
        <source>保存フォルダ</source>
        <translation>Save folder</translation>
    </message>
    <message>
        <source>起動フォルダ</source>
        <translation>Folder started in</translation>
    </message>
    <message>
        <source>その他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>選択</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>主画面</source>
        <translation>Primary</translation>
    </message>
    <message>
        <source>ポインタのある画面</source>
        <translation>Under pointer</translation>
    </message>
    <message>
        <source>すべての画面</source>
        <translation>All</translation>
    </message>
    <message>
        <source>描く画面</source>
        <translation>Draw on</translation>
    </message>
</context>
<context>
    <name>potrina::TextInputDialog</name>
    <message>
        <source>テキスト入力</source>
        <translation>Enter Text</translation>
    </message>
    <message>
        <source>文字を入力して下さい</source>
        <translation>Type your text here</translation>
    </message>
    <message>
        <source>色の設定</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>影付</source>
        <translation>Shadow</translation>
    </message>
    <message>
        <source>色の設定：</source>
        <translation>Colour:</translation>
    </message>
    <message>
        <source>フォントの色を設定できます</source>
        <translation>Sets the colour of the font</translation>
    </message>
    <message>
        <source>陰色の設定：</source>
        <translation>Shadow colour:</translation>
    </message>
    <message>
        <source>フォントの種類：</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>影の位置：</source>
        <translation>Shadow offset:</translation>
    </message>
</context>
<context>
    <name>potrina::TrayMenu</name>
    <message>
        <source>ポトリナの終了</source>
        <translation>Exit Potrina</translation>
    </message>
    <message>
        <source>起動する</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>ポトリナの設定</source>
        <translation>Potrina Settings</translation>
    </message>
</context>
</TS>
