<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
    <context>
        <name>AboutDlg</name>
        <message>
            <source>关于</source>
            <translation>About</translation>
        </message>
        <message>
            <source>设备版本：</source>
            <translation>Device version:</translation>
        </message>
        <message>
            <source>软件版本：</source>
            <translation>Software version:</translation>
        </message>
    </context>
    <context>
        <name>AdvDlg</name>
        <message>
            <source>高级</source>
            <translation>Advanced</translation>
        </message>
        <message>
            <source>噪声门开关：</source>
            <translation>Noise gate:</translation>
        </message>
        <message>
            <source>RAVK动态增强：</source>
            <translation>RAVK dynamic boost:</translation>
        </message>
        <message>
            <source>一键开关</source>
            <translation>One-key switch</translation>
        </message>
        <message>
            <source>关闭</source>
            <translation>OFF</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>打开</source>
            <translation>ON</translation>
        </message>
    </context>
    <context>
        <name>AudioMix</name>
        <message>
            <source>辅助音源选择</source>
            <translation>Aux source selection</translation>
        </message>
        <message>
            <source>主音源衰减量</source>
            <translation>Main source attenuation</translation>
        </message>
        <message>
            <source>高电平</source>
            <translation>High level</translation>
        </message>
        <message>
            <source>蓝牙</source>
            <translation>Bluetooth</translation>
        </message>
        <message>
            <source>低电平</source>
            <translation>Low level</translation>
        </message>
        <message>
            <source>关闭</source>
            <translation>OFF</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>AudioSetDlg</name>
        <message>
            <source>主音源选择</source>
            <translation>Main source selection</translation>
        </message>
        <message>
            <source>高电平</source>
            <translation>High level</translation>
        </message>
        <message>
            <source>低电平</source>
            <translation>Low level</translation>
        </message>
        <message>
            <source>蓝牙</source>
            <translation>Bluetooth</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>CH_GainPhaseForm</name>
        <message>
            <source>反相</source>
            <translation>180°</translation>
        </message>
        <message>
            <source>正相</source>
            <translation>0°</translation>
        </message>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
    </context>
    <context>
        <name>CH_Map_Button</name>
        <message>
            <source>空</source>
            <translation>Null</translation>
        </message>
        <message>
            <source>中低频</source>
            <translation>Woofer</translation>
        </message>
        <message>
            <source>中置</source>
            <translation>Center</translation>
        </message>
        <message>
            <source>中频</source>
            <translation>Midrange</translation>
        </message>
        <message>
            <source>中高频</source>
            <translation>Midrange Tweeter</translation>
        </message>
        <message>
            <source>低频</source>
            <translation>Subwoofer</translation>
        </message>
        <message>
            <source>全频</source>
            <translation>Full-range</translation>
        </message>
        <message>
            <source>前置</source>
            <translation>Front</translation>
        </message>
        <message>
            <source>右</source>
            <translation>Right</translation>
        </message>
        <message>
            <source>后置</source>
            <translation>Rear</translation>
        </message>
        <message>
            <source>左</source>
            <translation>Left</translation>
        </message>
        <message>
            <source>环绕</source>
            <translation>Surround</translation>
        </message>
        <message>
            <source>超低</source>
            <translation>Subwoofer</translation>
        </message>
        <message>
            <source>高频</source>
            <translation>Tweeter</translation>
        </message>
    </context>
    <context>
        <name>Channel_LineDlg</name>
        <message>
            <source>当前通道：CH-</source>
            <translation>Current channel: CH-</translation>
        </message>
    </context>
    <context>
        <name>MXQ736</name>
        <message>
            <source>文件</source>
            <translation>File</translation>
        </message>
        <message>
            <source>选项</source>
            <translation>Option</translation>
        </message>
        <message>
            <source>加密</source>
            <translation>Encryption</translation>
        </message>
        <message>
            <source>联调</source>
            <translation>Sync</translation>
        </message>
        <message>
            <source>锁定</source>
            <translation>Lock</translation>
        </message>
        <message>
            <source>重置</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>波段</source>
            <translation>Band</translation>
        </message>
        <message>
            <source>频率</source>
            <translation>Freq.</translation>
        </message>
        <message>
            <source>Q值</source>
            <translation>Q value</translation>
        </message>
        <message>
            <source>增益</source>
            <translation>Gain</translation>
        </message>
        <message>
            <source>直通</source>
            <translation>Bypass</translation>
        </message>
        <message>
            <source>恢复</source>
            <translation>En.</translation>
        </message>
        <message>
            <source>图示均衡</source>
            <translation>G.EQ Mode</translation>
        </message>
        <message>
            <source>参量均衡</source>
            <translation>P.EQ Mode</translation>
        </message>
        <message>
            <source>固件更新完成</source>
            <translation>Firmware update completed</translation>
        </message>
        <message>
            <source>已锁定</source>
            <translation>Locked</translation>
        </message>
        <message>
            <source>恢复均衡</source>
            <translation>Restore EQ</translation>
        </message>
        <message>
            <source>所有输出配置为空，输出配置不能锁定。</source>
            <translation>Output configuration could not be locked
(All output configuration is empty)</translation>
        </message>
        <message>
            <source>最大化</source>
            <translation>Maximize</translation>
        </message>
        <message>
            <source>没有左右通道可以联调</source>
            <translation>No L/R Sync tuning</translation>
        </message>
        <message>
            <source>直通均衡</source>
            <translation>Bypass EQ</translation>
        </message>
        <message>
            <source>确定解锁输出配置?</source>
            <translation>Are you sure you want to unlock the output configuration?</translation>
        </message>
        <message>
            <source>确定锁定输出配置?</source>
            <translation>Are you sure you want to lock the output configuration?</translation>
        </message>
        <message>
            <source>解密</source>
            <translation>Decryption</translation>
        </message>
        <message>
            <source>请选择输出配置清空或恢复默认</source>
            <translation>Please select to clear or restore the default output configuration</translation>
        </message>
        <message>
            <source>输出配置清空或恢复默认</source>
            <translation>The output map emptied or restore default</translation>
        </message>
        <message>
            <source>还原</source>
            <translation>Restore</translation>
        </message>
        <message>
            <source>重置均衡</source>
            <translation>Reset EQ</translation>
        </message>
        <message>
            <source>数据已加密</source>
            <translation>Data is encrypted</translation>
        </message>
        <message>
            <source>未连接设备</source>
            <translation>No device connected</translation>
        </message>
        <message>
            <source>恢复出厂设置失败</source>
            <translation>Restoring the factory settings failed</translation>
        </message>
        <message>
            <source>USB连接已断开</source>
            <translation>USB disconnected! </translation>
        </message>
        <message>
            <source>固件更新失败</source>
            <translation>Firmware update failed</translation>
        </message>
        <message>
            <source>当前音效：</source>
            <translation>Current preset: </translation>
        </message>
        <message>
            <source>自定义</source>
            <translation>Custom</translation>
        </message>
        <message>
            <source>确定重置所有均衡？</source>
            <translation>Are you sure you want to reset all EQ bands?</translation>
        </message>
        <message>
            <source>确定直通所有均衡?</source>
            <translation>Are you sure you want to bypass all EQ bands?</translation>
        </message>
        <message>
            <source>确定恢复所有均衡?</source>
            <translation>Are you sure you want to restore all EQ bands?</translation>
        </message>
        <message>
            <source>确定参量均衡转为图示均衡？
（所有设置将会丢失）</source>
            <translation>Convert the P.EQ to a G.EQ?
(All settings will be lost)</translation>
        </message>
        <message>
            <source>确定图示均衡转为参量均衡？
（所有设置将会丢失）</source>
            <translation>Convert the G.EQ to a P.EQ?
(All settings will be lost)</translation>
        </message>
        <message>
            <source>空</source>
            <translation>Null</translation>
        </message>
        <message>
            <source>前左高频</source>
            <translation>F/L-Tweeter</translation>
        </message>
        <message>
            <source>前左中频</source>
            <translation>F/L-Midrange</translation>
        </message>
        <message>
            <source>前左低频</source>
            <translation>F/L-Subwoofer</translation>
        </message>
        <message>
            <source>前左中高</source>
            <translation>F/L-M &amp;&amp; T</translation>
        </message>
        <message>
            <source>前左中低</source>
            <translation>F/L-Woofer</translation>
        </message>
        <message>
            <source>前左全频</source>
            <translation>F/L-Full-range</translation>
        </message>
        <message>
            <source>前右高频</source>
            <translation>F/R-Tweeter</translation>
        </message>
        <message>
            <source>前右中频</source>
            <translation>F/R-Midrange</translation>
        </message>
        <message>
            <source>前右低频</source>
            <translation>F/R-Subwoofer</translation>
        </message>
        <message>
            <source>前右中高</source>
            <translation>F/R-M &amp;&amp; T</translation>
        </message>
        <message>
            <source>前右中低</source>
            <translation>F/R-Woofer</translation>
        </message>
        <message>
            <source>前右全频</source>
            <translation>F/R-Full-range</translation>
        </message>
        <message>
            <source>后左高频</source>
            <translation>R/L-Tweeter</translation>
        </message>
        <message>
            <source>后左低频</source>
            <translation>R/L-Subwoofer</translation>
        </message>
        <message>
            <source>后左全频</source>
            <translation>R/L-Full-range</translation>
        </message>
        <message>
            <source>后右高频</source>
            <translation>R/R-Tweeter</translation>
        </message>
        <message>
            <source>后右低频</source>
            <translation>R/R-Subwoofer</translation>
        </message>
        <message>
            <source>后右全频</source>
            <translation>R/R-Full-range</translation>
        </message>
        <message>
            <source>前中置高频</source>
            <translation>F/C-Tweeter</translation>
        </message>
        <message>
            <source>前中置中频</source>
            <translation>F/C-Midrange</translation>
        </message>
        <message>
            <source>后中置高频</source>
            <translation>R/C-Tweeter</translation>
        </message>
        <message>
            <source>左超低频</source>
            <translation>L-Subwoofer</translation>
        </message>
        <message>
            <source>右超低频</source>
            <translation>R-Subwoofer</translation>
        </message>
        <message>
            <source>超低频</source>
            <translation>C-Subwoofer</translation>
        </message>
        <message>
            <source>后左中频</source>
            <translation>R/L-Midrange</translation>
        </message>
        <message>
            <source>后右中频</source>
            <translation>R/R-Midrange</translation>
        </message>
        <message>
            <source>左环绕</source>
            <translation>L-Surround</translation>
        </message>
        <message>
            <source>右环绕</source>
            <translation>R-Surround</translation>
        </message>
        <message>
            <source>后中置中频</source>
            <translation>R/C-Midrange</translation>
        </message>
        <message>
            <source>后左中低</source>
            <translation>R/L-Woofer</translation>
        </message>
        <message>
            <source>后右中低</source>
            <translation>R/R-Woofer</translation>
        </message>
        <message>
            <source>无法打开设备：没有访问权限</source>
            <translation>Cannot open the device: permission denied</translation>
        </message>
        <message>
            <source>此设备尚未确认为 ZRV-K720M（%1）。
仍要更新其固件吗？</source>
            <translation>This device has not been confirmed as a ZRV-K720M (%1).
Update its firmware anyway?</translation>
        </message>
    </context>
    <context>
        <name>SessionCloser</name>
        <message>
            <source>设备没有响应。</source>
            <translation>The device did not answer.</translation>
        </message>
        <message>
            <source>设备长时间未完成任何请求。</source>
            <translation>The device completed no request for a long time.</translation>
        </message>
        <message>
            <source>与设备的连接已断开。</source>
            <translation>The connection to the device was lost.</translation>
        </message>
        <message>
            <source>%1 项设置未发送到设备。</source>
            <translation>%1 settings were not sent to the device.</translation>
        </message>
        <message>
            <source>整机场景文件未保存。</source>
            <translation>The whole-unit preset file was not saved.</translation>
        </message>
        <message>
            <source>%1 项设置已发送，但设备未确认。</source>
            <translation>%1 settings were sent, but the device did not confirm them.</translation>
        </message>
        <message>
            <source>固件更新未完成。</source>
            <translation>The firmware update did not finish.</translation>
        </message>
        <message>
            <source>固件更新未开始。</source>
            <translation>The firmware update was not started.</translation>
        </message>
    </context>
    <context>
        <name>DataCommunication</name>
        <message>
            <source>擦除中...</source>
            <translation>Erase...</translation>
        </message>
        <message>
            <source>连接Usb</source>
            <translation>Connect Usb</translation>
        </message>
    </context>
    <context>
        <name>DefaultSourceDlg</name>
        <message>
            <source>开机默认音源</source>
            <translation>Default source at power-on</translation>
        </message>
        <message>
            <source>模拟</source>
            <translation>Analog</translation>
        </message>
        <message>
            <source>播放器</source>
            <translation>Player</translation>
        </message>
        <message>
            <source>请选择开机默认音源：</source>
            <translation>Please select the default source at power-on:</translation>
        </message>
    </context>
    <context>
        <name>DelayArrowWidget</name>
        <message>
            <source>毫秒</source>
            <translation>ms</translation>
        </message>
        <message>
            <source>厘米</source>
            <translation>cm</translation>
        </message>
        <message>
            <source>英寸</source>
            <translation>inch</translation>
        </message>
    </context>
    <context>
        <name>DelayDlg</name>
        <message>
            <source>通道设置</source>
            <translation>Channel settings</translation>
        </message>
        <message>
            <source>毫秒</source>
            <translation>ms</translation>
        </message>
        <message>
            <source>厘米</source>
            <translation>cm</translation>
        </message>
        <message>
            <source>英寸</source>
            <translation>inch</translation>
        </message>
        <message>
            <source>通道</source>
            <translation>Channel</translation>
        </message>
        <message>
            <source>音量</source>
            <translation>Vol</translation>
        </message>
        <message>
            <source>相位</source>
            <translation>Phase</translation>
        </message>
    </context>
    <context>
        <name>DelayForm</name>
        <message>
            <source>延时</source>
            <translation>Delay</translation>
        </message>
        <message>
            <source>毫秒</source>
            <translation>ms</translation>
        </message>
        <message>
            <source>厘米</source>
            <translation>cm</translation>
        </message>
        <message>
            <source>英寸</source>
            <translation>inch</translation>
        </message>
    </context>
    <context>
        <name>DelayLinkButton</name>
        <message>
            <source>取消联调</source>
            <translation>Cancel Link</translation>
        </message>
        <message>
            <source>联调</source>
            <translation>Link</translation>
        </message>
    </context>
    <context>
        <name>DelayOFFDlg</name>
        <message>
            <source>关机延时</source>
            <translation>Shutdown delay</translation>
        </message>
        <message>
            <source>秒</source>
            <translation>s</translation>
        </message>
    </context>
    <context>
        <name>EQFilter</name>
        <message>
            <source>关闭</source>
            <translation>OFF</translation>
        </message>
    </context>
    <context>
        <name>EncryPwd_Dlg</name>
        <message>
            <source>加密</source>
            <translation>Encryption</translation>
        </message>
        <message>
            <source>解密</source>
            <translation>Decryption</translation>
        </message>
        <message>
            <source>密码：</source>
            <translation>Password:</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>清空数据</source>
            <translation>Clear data</translation>
        </message>
        <message>
            <source>密码不能为空</source>
            <translation>The password must not be empty</translation>
        </message>
        <message>
            <source>请输入六位密码</source>
            <translation>Please enter a six-character password</translation>
        </message>
        <message>
            <source>密码错误</source>
            <translation>Wrong password</translation>
        </message>
    </context>
    <context>
        <name>HLP_Dlg</name>
        <message>
            <source>高通</source>
            <translation>H.P.F.</translation>
        </message>
        <message>
            <source>低通</source>
            <translation>L.P.F.</translation>
        </message>
        <message>
            <source>类型</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>频率</source>
            <translation>Freq.</translation>
        </message>
        <message>
            <source>斜率</source>
            <translation>Slope</translation>
        </message>
        <message>
            <source>宁克-锐</source>
            <translation>Link-Ril</translation>
        </message>
        <message>
            <source>巴特沃斯</source>
            <translation>Butter-W</translation>
        </message>
        <message>
            <source>贝塞尔</source>
            <translation>Bessel</translation>
        </message>
        <message>
            <source>空</source>
            <translation>Null</translation>
        </message>
    </context>
    <context>
        <name>InputSourceDlg</name>
        <message>
            <source>主音源</source>
            <translation>Main source</translation>
        </message>
        <message>
            <source>辅助音源</source>
            <translation>Aux source</translation>
        </message>
        <message>
            <source>高电平</source>
            <translation>High level</translation>
        </message>
        <message>
            <source>低电平</source>
            <translation>Low level</translation>
        </message>
        <message>
            <source>蓝牙</source>
            <translation>Bluetooth</translation>
        </message>
        <message>
            <source>关闭</source>
            <translation>OFF</translation>
        </message>
    </context>
    <context>
        <name>LoadDisplayDlg</name>
        <message>
            <source>数据加载中</source>
            <translation>Data processing</translation>
        </message>
    </context>
    <context>
        <name>MCUPresetDlg</name>
        <message>
            <source>预置音效</source>
            <translation>Presets</translation>
        </message>
        <message>
            <source>调用</source>
            <translation>Recall</translation>
        </message>
        <message>
            <source>保存</source>
            <translation>Save</translation>
        </message>
    </context>
    <context>
        <name>MCUPreset_Load_Save_Dlg</name>
        <message>
            <source>预置</source>
            <translation>Preset </translation>
        </message>
        <message>
            <source>*鼠标右键可删除预置音效。</source>
            <translation>*Right-click a preset to delete it.</translation>
        </message>
        <message>
            <source>调用音效</source>
            <translation>Recall preset</translation>
        </message>
        <message>
            <source>保存音效</source>
            <translation>Save preset</translation>
        </message>
        <message>
            <source>未连接设备</source>
            <translation>No device connected</translation>
        </message>
        <message>
            <source>确定删除预置</source>
            <translation>Are you sure you want to delete preset </translation>
        </message>
        <message>
            <source>？</source>
            <translation>?</translation>
        </message>
    </context>
    <context>
        <name>MainGain_Dlg</name>
        <message>
            <source>总音量</source>
            <translation>Master Vol</translation>
        </message>
    </context>
    <context>
        <name>MixInputDlg</name>
        <message>
            <source>合频设置</source>
            <translation>Input Mix setting</translation>
        </message>
        <message>
            <source>被动输入</source>
            <translation>Passive input</translation>
        </message>
        <message>
            <source>主动输入</source>
            <translation>Active input</translation>
        </message>
        <message>
            <source>高电平 1</source>
            <translation>High level 1</translation>
        </message>
        <message>
            <source>高电平 2</source>
            <translation>High level 2</translation>
        </message>
        <message>
            <source>高电平 3</source>
            <translation>High level 3</translation>
        </message>
        <message>
            <source>高电平 4</source>
            <translation>High level 4</translation>
        </message>
        <message>
            <source>高电平 5</source>
            <translation>High level 5</translation>
        </message>
        <message>
            <source>高电平 6</source>
            <translation>High level 6</translation>
        </message>
        <message>
            <source>低电平左</source>
            <translation>Low level L</translation>
        </message>
        <message>
            <source>低电平右</source>
            <translation>Low level R</translation>
        </message>
        <message>
            <source>蓝牙左</source>
            <translation>Bluetooth L</translation>
        </message>
        <message>
            <source>蓝牙右</source>
            <translation>Bluetooth R</translation>
        </message>
    </context>
    <context>
        <name>MixRouteWidget</name>
        <message>
            <source>高电平</source>
            <translation>High level </translation>
        </message>
        <message>
            <source>低电平左</source>
            <translation>Low level L</translation>
        </message>
        <message>
            <source>低电平右</source>
            <translation>Low level R</translation>
        </message>
        <message>
            <source>蓝牙左</source>
            <translation>Bluetooth L</translation>
        </message>
        <message>
            <source>蓝牙右</source>
            <translation>Bluetooth R</translation>
        </message>
    </context>
    <context>
        <name>Msg_LinkCH_Dlg</name>
        <message>
            <source>联调</source>
            <translation>Sync</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>请选择联调方式</source>
            <translation>Please select tuning mode</translation>
        </message>
        <message>
            <source>通道EQ/音量从右到左复制</source>
            <translation>Copy EQ / Vol(dB) from right to left</translation>
        </message>
        <message>
            <source>通道EQ/音量从左到右复制</source>
            <translation>Copy EQ / Vol(dB) from left to right</translation>
        </message>
    </context>
    <context>
        <name>NumSpin</name>
        <message>
            <source>警告</source>
            <translation>Warning</translation>
        </message>
        <message>
            <source>Q值</source>
            <translation>Q value </translation>
        </message>
        <message>
            <source>EQ增益</source>
            <translation>EQ gain </translation>
        </message>
        <message>
            <source>EQ频率</source>
            <translation>EQ Freq </translation>
        </message>
        <message>
            <source>Pos数据错误：</source>
            <translation>Pos data error:</translation>
        </message>
        <message>
            <source>主音量</source>
            <translation>Master volume </translation>
        </message>
        <message>
            <source>低音相位</source>
            <translation>Bass phase</translation>
        </message>
        <message>
            <source>关闭</source>
            <translation>OFF</translation>
        </message>
        <message>
            <source>延时</source>
            <translation>Delay </translation>
        </message>
        <message>
            <source>混音</source>
            <translation>Mixer </translation>
        </message>
        <message>
            <source>通道音量</source>
            <translation>Channel volume </translation>
        </message>
        <message>
            <source>高低通频率</source>
            <translation>HL-Freq </translation>
        </message>
    </context>
    <context>
        <name>OptionsMenuBtn</name>
        <message>
            <source>中文</source>
            <translation>Chinese</translation>
        </message>
        <message>
            <source>关于</source>
            <translation>About</translation>
        </message>
        <message>
            <source>关机延时</source>
            <translation>Shutdown delay</translation>
        </message>
        <message>
            <source>合频设置</source>
            <translation>Input Mix setting</translation>
        </message>
        <message>
            <source>固件更新</source>
            <translation>Firmware update</translation>
        </message>
        <message>
            <source>恢复出厂设置</source>
            <translation>Restore factory settings</translation>
        </message>
        <message>
            <source>数据已加密</source>
            <translation>Data is encrypted</translation>
        </message>
        <message>
            <source>日文</source>
            <translation>Japanese</translation>
        </message>
        <message>
            <source>未连接设备</source>
            <translation>No device connected</translation>
        </message>
        <message>
            <source>确定恢复出厂设置？</source>
            <translation>Are you sure you want to restore the Factory settings?</translation>
        </message>
        <message>
            <source>英文</source>
            <translation>English</translation>
        </message>
        <message>
            <source>语言</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>高级</source>
            <translation>Advanced</translation>
        </message>
    </context>
    <context>
        <name>PhaseGainForm</name>
        <message>
            <source>反-</source>
            <translation>-</translation>
        </message>
        <message>
            <source>正+</source>
            <translation>+</translation>
        </message>
        <message>
            <source>相位</source>
            <translation>Phase</translation>
        </message>
        <message>
            <source>音量</source>
            <translation>Vol</translation>
        </message>
        <message>
            <source>音量(dB)</source>
            <translation>Vol(dB)</translation>
        </message>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>TextLabel</source>
            <translation>TextLabel</translation>
        </message>
    </context>
    <context>
        <name>PresetFileBtn</name>
        <message>
            <source>文件</source>
            <translation>File</translation>
        </message>
        <message>
            <source>加载电脑上场景文件</source>
            <translation>Load preset file from PC</translation>
        </message>
        <message>
            <source>另存为电脑上场景文件</source>
            <translation>Save preset file to PC</translation>
        </message>
        <message>
            <source>加载整机场景</source>
            <translation>Load whole-unit preset</translation>
        </message>
        <message>
            <source>保存整机场景</source>
            <translation>Save whole-unit preset</translation>
        </message>
        <message>
            <source>场景文件错误</source>
            <translation>Preset file error</translation>
        </message>
        <message>
            <source>加载整机场景错误</source>
            <translation>Error loading the whole-unit preset</translation>
        </message>
        <message>
            <source>保存场景成功</source>
            <translation>Preset file saved</translation>
        </message>
        <message>
            <source>另存为电脑上场景保存错误</source>
            <translation>Error saving the preset file to PC</translation>
        </message>
        <message>
            <source>保存整机场景成功</source>
            <translation>Whole-unit preset saved</translation>
        </message>
        <message>
            <source>保存整机场景错误</source>
            <translation>Error saving the whole-unit preset</translation>
        </message>
        <message>
            <source>%1 已存在。
要替换它吗？</source>
            <translation>%1 already exists.
Do you want to replace it?</translation>
        </message>
    </context>
    <context>
        <name>PresetRanges</name>
        <message>
            <source>文件中有超出范围的值，已更正为：</source>
            <translation>The file held values out of range. They were corrected to:</translation>
        </message>
        <message>
            <source>%1：%2</source>
            <translation>%1: %2</translation>
        </message>
        <message>
            <source>预置 %1</source>
            <translation>Preset %1</translation>
        </message>
        <message>
            <source>EQ %1</source>
            <translation>EQ %1</translation>
        </message>
        <message>
            <source>频率</source>
            <translation>Freq.</translation>
        </message>
        <message>
            <source>增益</source>
            <translation>Gain</translation>
        </message>
        <message>
            <source>Q值</source>
            <translation>Q value</translation>
        </message>
        <message>
            <source>音量</source>
            <translation>Vol</translation>
        </message>
        <message>
            <source>音量(dB)</source>
            <translation>Vol(dB)</translation>
        </message>
        <message>
            <source>输出</source>
            <translation>Output</translation>
        </message>
        <message>
            <source>相位</source>
            <translation>Phase</translation>
        </message>
        <message>
            <source>延时</source>
            <translation>Delay</translation>
        </message>
        <message>
            <source>均衡模式</source>
            <translation>EQ mode</translation>
        </message>
        <message>
            <source>高通频率</source>
            <translation>H.P.F. Freq.</translation>
        </message>
        <message>
            <source>高通类型</source>
            <translation>H.P.F. Type</translation>
        </message>
        <message>
            <source>高通斜率</source>
            <translation>H.P.F. Slope</translation>
        </message>
        <message>
            <source>低通频率</source>
            <translation>L.P.F. Freq.</translation>
        </message>
        <message>
            <source>低通类型</source>
            <translation>L.P.F. Type</translation>
        </message>
        <message>
            <source>低通斜率</source>
            <translation>L.P.F. Slope</translation>
        </message>
        <message>
            <source>混音 %1</source>
            <translation>Mixer %1</translation>
        </message>
        <message>
            <source>主音源</source>
            <translation>Main source</translation>
        </message>
        <message>
            <source>辅助音源</source>
            <translation>Aux source</translation>
        </message>
        <message>
            <source>混音起始电平</source>
            <translation>Mixer start level</translation>
        </message>
        <message>
            <source>主音源衰减</source>
            <translation>Main source reduction</translation>
        </message>
        <message>
            <source>混音延时</source>
            <translation>Mix delay</translation>
        </message>
        <message>
            <source>总音量</source>
            <translation>Master Vol</translation>
        </message>
        <message>
            <source>噪声门</source>
            <translation>Noise gate</translation>
        </message>
        <message>
            <source>主音源衰减量</source>
            <translation>Main source attenuation</translation>
        </message>
        <message>
            <source>总输出</source>
            <translation>Master output</translation>
        </message>
        <message>
            <source>关机延时</source>
            <translation>Shutdown delay</translation>
        </message>
        <message>
            <source>当前预置</source>
            <translation>Current preset</translation>
        </message>
        <message>
            <source>混音输入类型</source>
            <translation>Input Mix type</translation>
        </message>
        <message>
            <source>输出类型</source>
            <translation>Output type</translation>
        </message>
        <message>
            <source>高电平</source>
            <translation>High level</translation>
        </message>
        <message>
            <source>蓝牙</source>
            <translation>Bluetooth</translation>
        </message>
        <message>
            <source>低电平</source>
            <translation>Low level</translation>
        </message>
        <message>
            <source>关闭</source>
            <translation>OFF</translation>
        </message>
        <message>
            <source>宁克-锐</source>
            <translation>Link-Ril</translation>
        </message>
        <message>
            <source>巴特沃斯</source>
            <translation>Butter-W</translation>
        </message>
        <message>
            <source>贝塞尔</source>
            <translation>Bessel</translation>
        </message>
        <message>
            <source>打开</source>
            <translation>ON</translation>
        </message>
        <message>
            <source>静音</source>
            <translation>Muted</translation>
        </message>
        <message>
            <source>正相</source>
            <translation>0°</translation>
        </message>
        <message>
            <source>反相</source>
            <translation>180°</translation>
        </message>
        <message>
            <source>参量均衡</source>
            <translation>P.EQ Mode</translation>
        </message>
        <message>
            <source>图示均衡</source>
            <translation>G.EQ Mode</translation>
        </message>
        <message>
            <source>空</source>
            <translation>Null</translation>
        </message>
        <message>
            <source>无</source>
            <translation>None</translation>
        </message>
        <message>
            <source>被动输入</source>
            <translation>Passive input</translation>
        </message>
        <message>
            <source>主动输入</source>
            <translation>Active input</translation>
        </message>
    </context>
    <context>
        <name>QCustomProgressbar</name>
        <message>
            <source>数据处理中</source>
            <translation>Data processing</translation>
        </message>
    </context>
    <context>
        <name>QMsgBox</name>
        <message>
            <source>USB连接已断开</source>
            <translation>USB disconnected! </translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>取消 </source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>否</source>
            <translation>No</translation>
        </message>
        <message>
            <source>固件更新失败</source>
            <translation>Firmware update failed</translation>
        </message>
        <message>
            <source>固件更新成功</source>
            <translation>Firmware update completed</translation>
        </message>
        <message>
            <source>忽略</source>
            <translation>Ignore</translation>
        </message>
        <message>
            <source>提示</source>
            <translation>Tips</translation>
        </message>
        <message>
            <source>是</source>
            <translation>Yes</translation>
        </message>
        <message>
            <source>清空</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>警告</source>
            <translation>Warning</translation>
        </message>
        <message>
            <source>退出</source>
            <translation>Quit</translation>
        </message>
        <message>
            <source>错误</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>默认</source>
            <translation>Default</translation>
        </message>
    </context>
    <context>
        <name>SaveDlg</name>
        <message>
            <source>请输入场景名</source>
            <translation>Please enter the preset name</translation>
        </message>
        <message>
            <source>序号</source>
            <translation>No.</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>名称不能为空</source>
            <translation>The name must not be empty</translation>
        </message>
        <message>
            <source>字符长度错误</source>
            <translation>Wrong character length</translation>
        </message>
    </context>
    <context>
        <name>SetDelayLinkForm</name>
        <message>
            <source>延时群组</source>
            <translation>Delay group</translation>
        </message>
        <message>
            <source>前声场</source>
            <translation>Front</translation>
        </message>
        <message>
            <source>后声场</source>
            <translation>Rear</translation>
        </message>
        <message>
            <source>全声场</source>
            <translation>All</translation>
        </message>
        <message>
            <source>无</source>
            <translation>None</translation>
        </message>
        <message>
            <source>超低音</source>
            <translation>Subwoofer</translation>
        </message>
    </context>
    <context>
        <name>SetLinkButton</name>
        <message>
            <source>取消联调</source>
            <translation>Cancel Link</translation>
        </message>
        <message>
            <source>联调 </source>
            <translation>Link</translation>
        </message>
    </context>
    <context>
        <name>UpgradeDlg</name>
        <message>
            <source>固件更新</source>
            <translation>Firmware update</translation>
        </message>
        <message>
            <source>请选择固件文件</source>
            <translation>Please select the firmware file</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>未选择固件文件</source>
            <translation>No firmware file selected</translation>
        </message>
        <message>
            <source>没有固件文件打开</source>
            <translation>The firmware file cannot be opened</translation>
        </message>
        <message>
            <source>未连接设备</source>
            <translation>No device connected</translation>
        </message>
        <message>
            <source>固件文件错误</source>
            <translation>Firmware file error</translation>
        </message>
    </context>
    <context>
        <name>UpgradeProcessDlg</name>
        <message>
            <source>固件升级中，请勿关闭！</source>
            <translation>Firmware upgrade in progress, do not close!</translation>
        </message>
        <message>
            <source>固件升级中，请勿关闭</source>
            <translation>Firmware upgrade in progress, do not close</translation>
        </message>
        <message>
            <source>固件升级中，当前进度：%1</source>
            <translation>Firmware upgrade in progress, current progress: %1</translation>
        </message>
    </context>
</TS>
